// The note lists over the real player with the sample lesson open, against the note service of
// the local school service: pages read as the student scrolls, one request at a time and only
// for the latest lesson, the empty and loading pages, adding, editing and deleting a note as a
// student does, with the toasts and the delete confirmation.
#include "corvanesettings.h"
#include "lessonplayer.h"
#include "messagebox.h"
#include "notelesson.h"
#include "notelistitem.h"
#include "notelistwidget.h"
#include "toastlabel.h"

#include "../uikit/screenpaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using localschool::LessonServices;
using localschool::RecordedRequest;
using qcorvane::NoteListItem;
using qcorvane::NoteListWidget;
using qcorvane::NoteType;
using Misstep = LessonServices::Misstep;
using NoteCall = LessonServices::NoteCall;

namespace {

// Lessons of their own for the tests that page, so that notes of others do not count.
constexpr int kPagedLesson = 9101;
// Several tests share this lesson and init does not clear its notes, so what one leaves there is
// still present for the next: headerAddsOneNewNoteAtATime needs it to hold no own notes yet, and
// textFromPlayer counts from whatever it finds.
constexpr int kOtherLesson = 9102;
constexpr int kCrowdedLesson = 9103;

} // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each test. The lesson and its server live for the whole run, while the list widget is
// built anew by each test through list().
class NoteListWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pagesAsScrolled();
    void lateReplyOfEarlierLesson();
    void crowdedPage();
    void firstPage_data();
    void firstPage();
    void addAndEditAsStudent();
    void headerAddsOneNewNoteAtATime();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void textFromPlayer();
    void reloadWhileUploadWarningIsOpen();

private:
    NoteListWidget *list(NoteType type);
    QList<NoteListItem *> items() const { return noteItems(m_list); }
    QWidget *shownPage() const;
    QStringList toasts() const;
    // The pages of a lesson's list asked for since the last clearRequests.
    QList<int> pagesAsked(NoteType type, int lessonId) const;
    // Scrolls to the bottom as a student drags the bar there.
    void scrollToBottom();
    void clickAdd();
    void type(NoteListItem *item, const QString &text);
    // Adds a note through the header and saves it; returns nullptr when the editor is not laid out
    // or the success signal does not come within kWaitMs, so callers check the result.
    NoteListItem *savedNote(const QString &text);

    NoteLesson m_lesson;
    // Set by list() and deleted in cleanup; the helpers below use it unchecked, so a test calls
    // list() before them.
    NoteListWidget *m_list = nullptr;
};

void NoteListWidgetTest::initTestCase()
{
    QString error;
    QVERIFY2(m_lesson.start(&error), qPrintable(error));
    // list() adds each widget to the panel's layout, so the panel must have one before the first
    // test.
    new QVBoxLayout(m_lesson.panel);
    drawTextInGrey();
}

void NoteListWidgetTest::cleanupTestCase()
{
    m_lesson.stop();
}

void NoteListWidgetTest::init()
{
    // Request counts in a test cover only its own calls.
    m_lesson.school.server.clearRequests();
    // crowdedPage raises the page size to 1000, so it is set back to ten before each test.
    m_lesson.school.lessons.setNotePaging(10);
}

void NoteListWidgetTest::cleanup()
{
    // Runs after a failed test too, so a list left by an early return does not stay in the panel
    // for the next one. Deleting null is harmless when the test never built a list.
    delete m_list;
    m_list = nullptr;
}

NoteListWidget *NoteListWidgetTest::list(NoteType type)
{
    // Call once per test: a second call would overwrite the pointer and cleanup would delete only
    // the newer list.
    m_list = new NoteListWidget(m_lesson.lessonPlayer, type, m_lesson.panel);
    m_lesson.panel->layout()->addWidget(m_list);
    m_list->show();
    return m_list;
}

QWidget *NoteListWidgetTest::shownPage() const
{
    return m_list->findChild<QStackedLayout *>()->currentWidget();
}

QStringList NoteListWidgetTest::toasts() const
{
    QStringList texts;
    // Takes every toast that is still a child of the list, visible or not, so tests ask whether a
    // text is contained rather than compare the whole list.
    for (qcorvane::ToastLabel *toast : m_list->findChildren<qcorvane::ToastLabel *>())
        texts << toast->text();
    return texts;
}

QList<int> NoteListWidgetTest::pagesAsked(NoteType type, int lessonId) const
{
    // For the All list of lesson 9101 the path ends in /lessons/9101/all, for the Mine list in
    // /lessons/9101/my.
    const QByteArray path = QStringLiteral("/v1/note_oem/classes/%1/lessons/%2/%3")
                                .arg(m_lesson.classId())
                                .arg(lessonId)
                                .arg(type == NoteType::Mine ? "my" : "all")
                                .toLatin1();
    QList<int> pages;
    for (const RecordedRequest &request : m_lesson.requests("GET", path))
        pages << request.query.queryItemValue("pageNum").toInt();
    return pages;
}

void NoteListWidgetTest::scrollToBottom()
{
    QScrollBar *bar = m_list->findChild<QScrollArea *>()->verticalScrollBar();
    // The bar's maximum stays 0 until the new items are laid out, and setting the value then would
    // move nothing. A timeout returns from this helper only, not from the calling test.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
}

void NoteListWidgetTest::clickAdd()
{
    QTest::mouseClick(m_list->findChild<QPushButton *>("note_add_label"), Qt::LeftButton);
}

void NoteListWidgetTest::type(NoteListItem *item, const QString &text)
{
    auto *edit = item->findChild<QTextEdit *>("edit_content");
    // With everything selected, the first key typed replaces the old text, so the note ends up
    // holding just the new text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

NoteListItem *NoteListWidgetTest::savedNote(const QString &text)
{
    clickAdd();
    NoteListItem *item = items().first();
    // The click below lands in the middle of the save button, so the editor needs its geometry
    // first.
    if (!editorLaidOut(item))
        return nullptr;
    type(item, text);
    // The spy is attached before the click so that the signal cannot be missed; the wait then runs
    // the event loop in which the server's answer arrives.
    QSignalSpy added(item, &NoteListItem::addNodeItemSuccess);
    QTest::mouseClick(item->findChild<QPushButton *>("save"), Qt::LeftButton);
    return added.wait(kWaitMs) ? item : nullptr;
}

void NoteListWidgetTest::pagesAsScrolled()
{
    LessonServices &service = m_lesson.school.lessons;
    // 25 notes at ten a page make pages of 10, 10 and 5.
    for (int i = 0; i < 25; ++i)
        service.addClassmateNote(kPagedLesson, "Mira", QStringLiteral("note %1").arg(i));
    list(NoteType::All)->initData(m_lesson.classId(), kPagedLesson);
    QTRY_COMPARE_WITH_TIMEOUT(items().size(), 10, kWaitMs);
    QCOMPARE(items().first()->note().noteContent, QStringLiteral("note 0"));

    for (int page = 2; page <= 3; ++page) {
        // The page is slow to come: reaching the bottom again meanwhile asks nothing more.
        service.scriptNoteCall(NoteCall::List, Misstep::Late, 300);
        scrollToBottom();
        // The loading widget is there as soon as the bar reaches the bottom, before the event loop
        // runs again.
        QVERIFY(m_list->findChild<QWidget *>("loadingWidget"));
        QScrollBar *bar = m_list->findChild<QScrollArea *>()->verticalScrollBar();
        // Setting a scroll bar to the value it already has emits nothing, so it moves one step off
        // and back to reach the bottom a second time.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        // Expects 20 items after page 2 and 25, not 30, after page 3.
        QTRY_COMPARE_WITH_TIMEOUT(items().size(), qMin(25, page * 10), kWaitMs);
        QTRY_VERIFY(!m_list->findChild<QWidget *>("loadingWidget"));
    }
    QCOMPARE(items().last()->note().noteContent, QStringLiteral("note 24"));
    // The short third page was the last, so reaching the bottom again starts no load. The exact
    // list of pages below also shows that the repeated scrolling asked for none twice.
    scrollToBottom();
    QVERIFY(!m_list->findChild<QWidget *>("loadingWidget"));
    QCOMPARE(pagesAsked(NoteType::All, kPagedLesson), QList<int>({ 1, 2, 3 }));
}

void NoteListWidgetTest::lateReplyOfEarlierLesson()
{
    LessonServices &service = m_lesson.school.lessons;
    service.addClassmateNote(kOtherLesson, "Ola", "of the other lesson");
    service.scriptNoteCall(NoteCall::List, Misstep::Late, 300);
    // The second lesson's page comes after the first one's would have.
    service.scriptNoteCall(NoteCall::List, Misstep::Late, 900);
    list(NoteType::All);
    QSignalSpy stopped(m_list, &NoteListWidget::stopLoading);
    m_list->initData(m_lesson.classId(), kPagedLesson);
    // Waits until the first request has reached the server, so that it takes the 300 ms delay and
    // the second lesson's request the 900 ms one.
    QTRY_COMPARE(pagesAsked(NoteType::All, kPagedLesson).size(), 1);
    m_list->initData(m_lesson.classId(), kOtherLesson);
    QVERIFY(stopped.wait(kWaitMs));
    // The wait ends at the first stopLoading, whichever reply caused it. The item's text below
    // tells that it was the second lesson's and that the earlier reply was dropped without a
    // signal.
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(items().size(), 1);
    QCOMPARE(items().first()->note().noteContent, QStringLiteral("of the other lesson"));
}

// A page that lists far more notes than a page may hold shows the first ones, and the log
// says why.
void NoteListWidgetTest::crowdedPage()
{
    LessonServices &service = m_lesson.school.lessons;
    const int listed = 1000;
    const int bound = qcorvane::DeploymentSettings::notesPerPageLimit();
    // The test means something only while the limit is below the number of notes listed.
    QVERIFY(bound < listed);
    for (int i = 0; i < listed; ++i)
        service.addClassmateNote(kCrowdedLesson, "Mira", QStringLiteral("note %1").arg(i));
    // The server now sends all 1000 notes in one page, so the cut has to happen in the client.
    service.setNotePaging(listed);
    list(NoteType::All);
    QSignalSpy stopped(m_list, &NoteListWidget::stopLoading);
    m_list->initData(m_lesson.classId(), kCrowdedLesson);
    QVERIFY(stopped.wait(kWaitMs));
    QCOMPARE(items().size(), bound);
    QCOMPARE(items().first()->note().noteContent, QStringLiteral("note 0"));
    // Notes count from 0, so with a limit of 50 the last one shown would be note 49.
    QCOMPARE(items().last()->note().noteContent, QStringLiteral("note %1").arg(bound - 1));
    // One log line for the whole page, not one for each note left out.
    QCOMPARE(m_lesson.log.filter("limits/notesPerPage").size(), 1);
}

void NoteListWidgetTest::firstPage_data()
{
    // The note type travels as an int and firstPage casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("emptyText"); // empty: the loading page stays

    QTest::newRow("mine, empty") << int(NoteType::Mine) << false << "this lesson has no note";
    QTest::newRow("all, empty") << int(NoteType::All) << false
                                << "this lesson has no classmate note";
    QTest::newRow("mine, refused") << int(NoteType::Mine) << true << "";
}

void NoteListWidgetTest::firstPage()
{
    QFETCH(int, type);
    QFETCH(bool, refused);
    QFETCH(QString, emptyText);

    if (refused)
        m_lesson.school.lessons.scriptNoteCall(NoteCall::List, Misstep::Refuse);
    list(NoteType(type));
    // Before initData the list shows its loading page; it is kept here to compare with the page
    // shown after a refusal.
    QWidget *loading = shownPage();
    // Null when the list has no add button, hence the checks on it below.
    auto *header = m_list->findChild<QPushButton *>("note_add_label");
    QSignalSpy stopped(m_list, &NoteListWidget::stopLoading);
    // Lesson 9202, to which no test adds notes, so its first page is empty.
    m_list->initData(m_lesson.classId(), kOtherLesson + 100);
    QVERIFY(!header || !header->isVisible());
    QVERIFY(stopped.wait(kWaitMs));
    // The add button appears once loading stops, after a refused page as well as an empty one.
    if (header)
        QVERIFY(header->isVisible());
    if (emptyText.isEmpty()) {
        QCOMPARE(shownPage(), loading);
        return;
    }
    // findChild also finds labels on hidden pages, so the label must lie within the page being
    // shown.
    QVERIFY(shownPage()->isAncestorOf(m_list->findChild<QLabel *>("empty_text")));
    QCOMPARE(m_list->findChild<QLabel *>("empty_text")->text(), emptyText);
}

void NoteListWidgetTest::addAndEditAsStudent()
{
    list(NoteType::Mine)->initData(m_lesson.classId(), m_lesson.school.firstLessonId);
    // The add button becomes visible when the first page is done, which makes it the sign that the
    // list is ready.
    QTRY_VERIFY(m_list->findChild<QPushButton *>("note_add_label")->isVisible());
    NoteListItem *item = savedNote("my note");
    QVERIFY(item);
    QVERIFY(toasts().contains("add success"));
    // The player's position in milliseconds is cut to whole seconds: 12900 would give 12.
    QCOMPARE(item->note().secondPoint, int(NoteLesson::kPositionMs / 1000));

    // The edit button shows while the mouse is over the note.
    QTest::mouseMove(item);
    auto *edit = item->findChild<QPushButton *>("edit");
    QTRY_VERIFY(edit->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(item->isEditing());
    // The time box can no longer be changed once the note is saved.
    QVERIFY(!item->findChild<QCheckBox *>("edit_time_checkbox")->isEnabled());
    type(item, "my note, edited");
    QSignalSpy edited(item, &NoteListItem::editNodeItemSuccess);
    QTest::mouseClick(item->findChild<QPushButton *>("save"), Qt::LeftButton);
    QVERIFY(edited.wait(kWaitMs));
    QVERIFY(toasts().contains("edit success"));
    QCOMPARE(item->findChild<QTextBrowser *>("note_item_display_content")->toPlainText(),
             QStringLiteral("my note, edited"));
    // The server's copy must carry the new text under the same id, so the edit changed the
    // existing note and did not only alter the display.
    const QList<QJsonObject> kept = m_lesson.school.lessons.notes();
    QVERIFY(std::any_of(kept.cbegin(), kept.cend(), [&](const QJsonObject &note) {
        return note.value("noteId").toInt() == item->note().noteId
            && note.value("noteContent").toString() == "my note, edited";
    }));
}

void NoteListWidgetTest::headerAddsOneNewNoteAtATime()
{
    list(NoteType::Mine)->initData(m_lesson.classId(), kOtherLesson);
    QTRY_VERIFY(m_list->findChild<QPushButton *>("note_add_label")->isVisible());
    clickAdd();
    // The second click finds an unsaved note still open and adds no other.
    clickAdd();
    QCOMPARE(items().size(), 1);
    NoteListItem *first = items().first();
    // A new note is not valid until it has been saved.
    QVERIFY(first->isEditing() && !first->isValid());
    QVERIFY(editorLaidOut(first));
    type(first, "first");
    QSignalSpy added(first, &NoteListItem::addNodeItemSuccess);
    QTest::mouseClick(first->findChild<QPushButton *>("save"), Qt::LeftButton);
    QVERIFY(added.wait(kWaitMs));
    clickAdd();
    QCOMPARE(items().size(), 2);
    // Once the first note is saved another may be opened, and it goes on top.
    QVERIFY(items().first()->isEditing() && items().at(1) == first);
}

void NoteListWidgetTest::deleteConfirmation_data()
{
    // Holds the object name of the button pressed in the box.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("delete") << "deleteBtn" << true;
    QTest::newRow("cancel") << "cancelBtn" << false;
    QTest::newRow("title bar close") << "close" << false;
}

void NoteListWidgetTest::deleteConfirmation()
{
    QFETCH(QString, answer);
    QFETCH(bool, deleted);

    list(NoteType::Mine)->initData(m_lesson.classId(), m_lesson.school.firstLessonId);
    QTRY_VERIFY(m_list->findChild<QPushButton *>("note_add_label")->isVisible());
    NoteListItem *item = savedNote("to delete");
    QVERIFY(item);
    // Read now because the item is gone after a confirmed deletion.
    const int noteId = item->note().noteId;
    const int before = m_lesson.school.lessons.notes().size();
    m_lesson.school.server.clearRequests();

    bool maskWhileAsked = false;
    QString question;
    // On the test's Xvfb no compositor runs: the box is drawn whole all the same.
    bool drawn = false;
    // Set up before the click, which returns only after the box is answered. The function runs
    // while the box is still open, the one moment at which the mask can be seen.
    ModalAnswer reply(answer, [&](QWidget *dialog) {
        auto *mask = m_list->findChild<QWidget *>("note_delete_mask");
        // The mask must cover the list exactly, not just exist.
        maskWhileAsked = mask && mask->isVisible() && mask->geometry() == m_list->rect();
        question = dialog->findChild<QLabel *>("text_label")->text();
        drawn = drawnWhole(dialog, kWaitMs);
    });
    QTest::mouseMove(item);
    QTRY_VERIFY(item->findChild<QPushButton *>("delete")->isVisible());
    QTest::mouseClick(item->findChild<QPushButton *>("delete"), Qt::LeftButton);
    QVERIFY(reply.answered());
    QVERIFY(maskWhileAsked);
    QVERIFY(drawn);
    QCOMPARE(question, QStringLiteral("Are you sure to delete this note?"));
    QVERIFY(!m_list->findChild<QWidget *>("note_delete_mask"));
    if (deleted) {
        // The item leaves when the server has answered, some time after the box closes. From here
        // its pointer is only compared, not followed.
        QTRY_VERIFY_WITH_TIMEOUT(!items().contains(item), kWaitMs);
        QVERIFY(toasts().contains("delete success"));
        QCOMPARE(m_lesson.school.lessons.notes().size(), before - 1);
    }
    const QByteArray path = "/v1/note_oem/" + QByteArray::number(noteId);
    // Cancelling or closing the box must send no request at all.
    QCOMPARE(m_lesson.requests("DELETE", path).size(), deleted ? 1 : 0);
    QCOMPARE(items().contains(item), !deleted);
}

void NoteListWidgetTest::textFromPlayer()
{
    list(NoteType::Mine)->initData(m_lesson.classId(), kOtherLesson);
    QTRY_VERIFY(m_list->findChild<QPushButton *>("note_add_label")->isVisible());
    // Own notes saved in this lesson by an earlier test may be listed, so the count is taken
    // relative to them.
    const int before = items().size();
    m_list->addText("handed first");
    QCOMPARE(items().size(), before + 1);
    NoteListItem *top = items().first();
    QVERIFY(top->isEditing());
    // A note is already open for editing, so this text joins it on a new line instead of opening
    // another.
    m_list->addText("handed second");
    QCOMPARE(items().size(), before + 1);
    QCOMPARE(top->findChild<QTextEdit *>("edit_content")->toPlainText(),
             QStringLiteral("handed first\nhanded second"));
}

void NoteListWidgetTest::reloadWhileUploadWarningIsOpen()
{
    list(NoteType::Mine)->initData(m_lesson.classId(), kOtherLesson);
    QTRY_VERIFY(m_list->findChild<QPushButton *>("note_add_label")->isVisible());
    clickAdd();
    NoteListItem *item = items().first();
    QVERIFY(editorLaidOut(item));
    clickBox(item->findChild<QCheckBox *>("pic"));
    type(item, "with a picture");
    m_lesson.school.lessons.scriptNoteCall(NoteCall::Upload, Misstep::Refuse);
    // The lesson closes while the student has the warning box before them.
    QSignalSpy stopped(m_list, &NoteListWidget::stopLoading);
    // Stays -1 until the poll has seen the warning box, which tells that apart from a count of
    // zero.
    int stopsAtReload = -1;
    QTimer poll;
    // The timer also fires inside the box's own event loop, so the reload can happen while the box
    // is open.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!qobject_cast<qcorvane::Messagebox *>(QApplication::activeModalWidget()))
            return;
        // Stopped first, so that the reload happens once.
        poll.stop();
        stopsAtReload = stopped.size();
        // Ids of -1 stand for no lesson, and the list must end up empty.
        m_list->initData(-1, -1);
    });
    poll.start(10);
    QTest::mouseClick(item->findChild<QPushButton *>("save"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stopsAtReload >= 0, kWaitMs);
    // Nothing here presses a button of the box; the reload itself has to take it away.
    QVERIFY(!QApplication::activeModalWidget());
    // The reload's answer may have come while the box was waited for.
    QTRY_VERIFY_WITH_TIMEOUT(stopped.size() > stopsAtReload, kWaitMs);
    QVERIFY(items().isEmpty());
    // The picture was refused and the lesson left, so the note itself must not have been sent.
    QVERIFY(m_lesson.requests("POST", "/v1/note_oem").isEmpty());
}

QTEST_MAIN(NoteListWidgetTest)
#include "tst_notelistwidget.moc"

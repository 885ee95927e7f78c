// The note panel over the real player with the sample lesson open: which tab reads its notes
// when, a note being written surviving a switch of tabs, and text the player's menu hands over
// for a note.
#include "lessonplayer.h"
#include "notelesson.h"
#include "notelistitem.h"
#include "notelistwidget.h"
#include "notewidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using localschool::RecordedRequest;
using qcorvane::NoteListItem;
using qcorvane::NoteListWidget;
using qcorvane::NoteWidget;

namespace {

// Drives the panel by clicks and checks it through the requests the local school server recorded
// and through the widgets found by object name. One NoteLesson, with its server, player and parent
// panel, serves the whole run, while init and cleanup make and delete a NoteWidget around each
// test row. Tab 0 is the list asked for as "my" and tab 1 the one asked for as "all". A test sets
// a lesson or clicks a tab, then waits with loaded() before it looks at that tab's items.
constexpr int kLesson = 9201;
constexpr int kOtherLesson = 9202;

} // namespace

class NoteWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readsTheCurrentTab();
    void noteBeingWrittenSurvivesTabs_data();
    void noteBeingWrittenSurvivesTabs();
    void textFromPlayerMenu();
    void previewOfASavedPicture();
    void addNoteTextTakesClicks();

private:
    // The cast is unchecked: it relies on each page of the tab widget being a NoteListWidget.
    NoteListWidget *list(int tab) const
    {
        return static_cast<NoteListWidget *>(m_panel->findChild<QTabWidget *>()->widget(tab));
    }
    QList<NoteListItem *> items(int tab) const { return noteItems(list(tab)); }
    void showTab(int tab);
    // The lists' page requests since the last clearRequests: "my" or "all" with class, lesson.
    QStringList asked() const;
    // Until the current tab's list has its page.
    bool loaded(int tab);

    NoteLesson m_lesson;
    // Made by init and deleted by cleanup, so no test sees the panel of another one.
    NoteWidget *m_panel = nullptr;
};

void NoteWidgetTest::initTestCase()
{
    QString error;
    QVERIFY2(m_lesson.start(&error), qPrintable(error));
    // init adds every new panel to this layout, so it has to be there before the first test.
    new QVBoxLayout(m_lesson.panel);
}

void NoteWidgetTest::cleanupTestCase()
{
    m_lesson.stop();
}

void NoteWidgetTest::init()
{
    m_panel = new NoteWidget(m_lesson.lessonPlayer, m_lesson.panel);
    m_lesson.panel->layout()->addWidget(m_panel);
    m_panel->show();
    // The server lives for the whole run; clearing here makes asked() report this test's requests
    // only.
    m_lesson.school.server.clearRequests();
}

void NoteWidgetTest::cleanup()
{
    delete m_panel;
    m_panel = nullptr;
}

// Clicks the tab as a user would, then checks that the marker frame moved with it: x is 55 for tab
// 0 and 135 + 55 = 190 for tab 1.
void NoteWidgetTest::showTab(int tab)
{
    QTabBar *bar = m_panel->findChild<QTabWidget *>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(bar->currentIndex(), tab);
    QCOMPARE(m_panel->findChild<QFrame *>("tab_select_frame")->pos(), QPoint(tab * 135 + 55, 39));
}

QStringList NoteWidgetTest::asked() const
{
    QStringList lists;
    for (const RecordedRequest &request : m_lesson.school.server.requests()) {
        // The path starts with a slash, so part 0 is empty and seven segments give eight parts.
        // Part 4 is the class, part 6 the lesson and part 7 "my" or "all"; requests of another
        // shape are passed over.
        const QList<QByteArray> parts = request.path.split('/');
        if (request.method == "GET" && parts.size() == 8 && parts.at(2) == "note_oem")
            lists << QString::fromLatin1(parts.at(7) + " " + parts.at(4) + " " + parts.at(6));
    }
    return lists;
}

// The spy sees only what is emitted after this call, so call it right after the step that starts
// the loading, with no event processing in between. It returns false when nothing arrives within
// kWaitMs.
bool NoteWidgetTest::loaded(int tab)
{
    QSignalSpy stopped(list(tab), &NoteListWidget::stopLoading);
    return stopped.wait(kWaitMs);
}

void NoteWidgetTest::readsTheCurrentTab()
{
    const QString classId = QString::number(m_lesson.classId());
    m_panel->setLesson(m_lesson.classId(), kLesson);
    QVERIFY(loaded(0));
    QCOMPARE(asked(), QStringList({ "my " + classId + " 9201" }));
    showTab(1);
    QVERIFY(loaded(1));
    // Going back to a tab reads it again instead of showing what was fetched before, hence the
    // second "my" request in the list below.
    showTab(0);
    QVERIFY(loaded(0));
    // Even -1, meaning no real lesson, goes out as a request and ends in stopLoading.
    m_panel->setLesson(-1, -1);
    QVERIFY(loaded(0));
    QCOMPARE(asked(),
             QStringList({ "my " + classId + " 9201", "all " + classId + " 9201",
                           "my " + classId + " 9201", "my -1 -1" }));
}

void NoteWidgetTest::noteBeingWrittenSurvivesTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("otherLesson"); // opened while "all" is shown
    QTest::addColumn<bool>("kept");

    QTest::newRow("text") << "half written" << false << false << true;
    QTest::newRow("picture") << "" << true << false << true;
    // An editor that was opened but left without text or picture is dropped on the switch.
    QTest::newRow("nothing yet") << "" << false << false << false;
    // Text and picture are both there, so only the change of lesson can be what discards the note.
    QTest::newRow("lesson closed") << "half written" << true << true << false;
}

void NoteWidgetTest::noteBeingWrittenSurvivesTabs()
{
    QFETCH(QString, text);
    QFETCH(bool, picture);
    QFETCH(bool, otherLesson);
    QFETCH(bool, kept);

    m_lesson.school.lessons.addClassmateNote(kLesson, "Mira", "hers");
    m_panel->setLesson(m_lesson.classId(), kLesson);
    QVERIFY(loaded(0));
    QTest::mouseClick(list(0)->findChild<QPushButton *>("note_add_label"), Qt::LeftButton);
    NoteListItem *written = items(0).first();
    QVERIFY(editorLaidOut(written));
    auto *edit = written->findChild<QTextEdit *>("edit_content");
    QTest::keyClicks(edit, text);
    if (picture)
        clickBox(written->findChild<QCheckBox *>("pic"));
    // The cache key tells whether the very same pixmap comes back, which a new grab of the same
    // size would not pass. Without a picture the key is 0 before and after.
    const qint64 pictureKey = written->picture().cacheKey();
    const int point = written->draft().secondPoint;

    showTab(1);
    QVERIFY(loaded(1));
    if (otherLesson)
        m_panel->setLesson(m_lesson.classId(), kOtherLesson);
    // The player moves while the note is out of sight, so the note has to bring back its own
    // second instead of reading the position again.
    m_lesson.lessonPlayer->setCurrentPosition(0);
    showTab(0);
    QVERIFY(loaded(0));

    const QList<NoteListItem *> now = items(0);
    // A note being written is not valid yet, which tells it from a saved one at the top of the
    // list. The test for an empty list comes first because first() needs an item.
    QCOMPARE(!now.isEmpty() && !now.first()->isValid(), kept);
    if (!kept)
        return;
    NoteListItem *back = now.first();
    QVERIFY(back->isEditing());
    QCOMPARE(back->findChild<QTextEdit *>("edit_content")->toPlainText(), text);
    QCOMPARE(back->draft().secondPoint, point);
    QCOMPARE(back->picture().cacheKey(), pictureKey);
    QCOMPARE(back->findChild<QCheckBox *>("pic")->isChecked(), picture);
    QVERIFY(back->findChild<QPushButton *>("save")->isEnabled());
    // The player outlives this panel, so its position is put back, and waited for because a seek
    // need not take effect at once.
    m_lesson.lessonPlayer->setCurrentPosition(NoteLesson::kPositionMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_lesson.lessonPlayer->currentPosition(), NoteLesson::kPositionMs,
                              kWaitMs);
}

void NoteWidgetTest::textFromPlayerMenu()
{
    // As the lesson view wires them.
    connect(m_lesson.lessonPlayer, &qcorvane::LessonPlayer::addNoteRequested, m_panel,
            &NoteWidget::addText);
    m_panel->setLesson(m_lesson.classId(), kLesson);
    QVERIFY(loaded(0));
    // The text arrives while "all" is shown, so the panel has to go back to tab 0 by itself, as
    // checked at the end.
    showTab(1);
    QVERIFY(loaded(1));
    // The stage is found by the class name in its meta-object, so the test needs no header for
    // that type.
    QObject *stage = nullptr;
    for (QObject *child : m_lesson.lessonPlayer->view()->findChildren<QObject *>()) {
        if (qstrcmp(child->metaObject()->className(), "kivqplayer::CoursewareView") == 0)
            stage = child;
    }
    QVERIFY(stage);
    auto *menuEntry = m_lesson.lessonPlayer->view()->findChild<QPushButton *>("add_note");
    QVERIFY(menuEntry);
    const QRect selected(m_lesson.lessonPlayer->view()->mapToGlobal(QPoint(200, 200)),
                         QSize(40, 16));
    // The second round finds a note already being written: its text goes on a new line of the same
    // note and opens no further one.
    for (const QString &text : { QStringLiteral("selected"), QStringLiteral("selected again") }) {
        // The stage reports a selection of its text, and the student takes the menu entry.
        QVERIFY(QMetaObject::invokeMethod(stage, "selectionChanged", Q_ARG(QString, text),
                                          Q_ARG(QRect, selected), Q_ARG(QRect, selected),
                                          Q_ARG(QRect, selected)));
        QTRY_VERIFY(menuEntry->isVisible());
        QTest::mouseClick(menuEntry, Qt::LeftButton);
    }
    QCOMPARE(m_panel->findChild<QTabWidget *>()->currentIndex(), 0);
    NoteListItem *top = items(0).first();
    QVERIFY(top->isEditing() && !top->isValid());
    QCOMPARE(top->findChild<QTextEdit *>("edit_content")->toPlainText(),
             QStringLiteral("selected\nselected again"));
}

void NoteWidgetTest::previewOfASavedPicture()
{
    // This test really saves a note, and does so under kOtherLesson to leave the notes of kLesson
    // as they were.
    m_panel->setLesson(m_lesson.classId(), kOtherLesson);
    QVERIFY(loaded(0));
    QTest::mouseClick(list(0)->findChild<QPushButton *>("note_add_label"), Qt::LeftButton);
    NoteListItem *written = items(0).first();
    QVERIFY(editorLaidOut(written));
    clickBox(written->findChild<QCheckBox *>("pic"));
    // Kept by value, as the item is looked up anew once the lists have been read again.
    const QSize grabbed = written->picture().size();
    QVERIFY(!grabbed.isEmpty());
    QSignalSpy added(written, &NoteListItem::addNodeItemSuccess);
    QTest::mouseClick(written->findChild<QPushButton *>("save"), Qt::LeftButton);
    QVERIFY(added.wait(kWaitMs));

    // Read back from the service, the note fetches its picture from where it was published.
    showTab(1);
    QVERIFY(loaded(1));
    showTab(0);
    QVERIFY(loaded(0));
    NoteListItem *listed = items(0).first();
    QVERIFY(listed->note().notePicture.contains("/uploads/"));
    // The list is complete before its pictures are, so loaded() is not enough and the picture is
    // waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(!listed->picture().isNull(), kWaitMs);
    QSignalSpy preview(m_panel, &NoteWidget::previewImageRequested);
    // Only a press is sent: the preview has to open on it, without waiting for the release.
    QTest::mousePress(listed->findChild<QLabel *>("note_item_display_imgLabel"), Qt::LeftButton);
    QCOMPARE(preview.size(), 1);
    // The preview carries the picture at the size it was grabbed, not one scaled down for the
    // list.
    QCOMPARE(preview.first().at(0).value<QPixmap>().size(), grabbed);
}

// The "add note" text counts as the button beside it: every point of it takes the click, which
// the underline of the tabs above lies over, and the click opens the editor.
void NoteWidgetTest::addNoteTextTakesClicks()
{
    m_panel->setLesson(m_lesson.classId(), kLesson);
    QVERIFY(loaded(0));
    auto *text = m_panel->findChild<QPushButton *>(QStringLiteral("note_add_label"));
    QTRY_VERIFY(text->isVisible());
    QWidget *window = m_panel->window();
    // childAt gives the topmost widget at a point, so anything lying over the text shows up here,
    // and the message names the first point that fails.
    for (int y = 0; y < text->height(); ++y) {
        for (int x = 0; x < text->width(); ++x) {
            const QPoint point = text->mapTo(window, QPoint(x, y));
            QVERIFY2(window->childAt(point) == text,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    // Sent to the window and not to the button, so Qt's own search for the widget under the cursor
    // decides who gets the click.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      text->mapTo(window, text->rect().center()));
    QTRY_VERIFY(!items(0).isEmpty() && items(0).first()->isEditing());
}

QTEST_MAIN(NoteWidgetTest)
#include "tst_notewidget.moc"

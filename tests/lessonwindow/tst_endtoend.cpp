// A student's round through the class-lesson library as the lesson window sets it up, in this
// process, with the real services, engine, stores and web pages of the sample school: the
// link resolves and the lesson plays from where it was left, the navigation list opens
// another lesson, a note on a selection with a picture of the page is saved and listed under
// "mine", the question page reads the position, the player's download button brings the
// lesson to "Downloaded", closing submits the progress and records the study state, and with
// the service gone the lesson plays offline from its files.
#include "classdownloadlistdialog.h"
#include "classlessonhost.h"
#include "corvane.h"
#include "corvaneview.h"
#include "corvanewidget.h"
#include "downloadmanagerwidget.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanangerwidget.h"
#include "lessonlistwidget.h"
#include "lessonplayer.h"
#include "lessonschool.h"
#include "notelesson.h"
#include "notelistitem.h"
#include "notelistwidget.h"
#include "notewidget.h"
#include "questionwidget.h"
#include "usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsView>
#include <QImage>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using lessonwindow::ClassLessonHost;
using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonPlayer;
using qcorvane::NoteListItem;
using qcorvane::NoteListWidget;

namespace {

// Where the student stopped the first lesson, in seconds.
constexpr int kLeftAtSeconds = 4;
// The title of the sample lesson's first page, shown from then on, and the ends of a drag over
// its first words in page coordinates.
const QString kTitle = QStringLiteral("Colours and shapes");
constexpr qint64 kTitleShownMs = 2000;
const QPointF kTitleFrom(44, 70);
const QPointF kTitleTo(300, 70);
// Inside the orange rectangle of the first page, in page coordinates of the 1280 × 720 page.
const QRectF kOrangeBox(920, 80, 260, 160);

// The share of the pixels of a picture of the page, within a rectangle of the page, that have
// the colour.
double coloured(const QImage &picture, const QRectF &onPage, const QColor &colour)
{
    const QRect area(int(onPage.left() * picture.width() / 1280),
                     int(onPage.top() * picture.height() / 720),
                     int(onPage.width() * picture.width() / 1280),
                     int(onPage.height() * picture.height() / 720));
    int matching = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            matching += picture.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return area.isEmpty() ? 0.0 : double(matching) / (area.width() * area.height());
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundThroughALesson();

private:
    qcorvane::CorvaneView *view() const
    {
        return m_host->lessonWidget()->findChild<qcorvane::CorvaneView *>();
    }
    LessonPlayer *lessonPlayer() const { return view()->lessonPlayer(); }
    // Runs the step and waits for the lesson it opens to load.
    bool opens(const std::function<void()> &step);
    bool questionPageAnswers(const QString &callbackId);
    QTabWidget *noteTabs() const
    {
        return view()->findChild<qcorvane::NoteWidget *>()->findChild<QTabWidget *>();
    }
    NoteListWidget *noteList(int tab) const
    {
        return static_cast<NoteListWidget *>(noteTabs()->widget(tab));
    }
    // Drags the mouse over the stage's page from one point to another, as a selection is made.
    bool selectsOnStage(const QPointF &from, const QPointF &to);
    // Clicks a tab of the note panel and waits for its list to be read.
    bool showsNoteTab(int tab);

    LessonSchool m_school;
    std::unique_ptr<ClassLessonHost> m_host;
};

void EndToEndTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    QVERIFY2(ClassLessonHost::initialize(&error), qPrintable(error));
    m_school.lessons.setLessonState(m_school.firstLessonId, kLeftAtSeconds, 1);
    m_host = std::make_unique<ClassLessonHost>();
}

void EndToEndTest::cleanupTestCase()
{
    m_host.reset();
    ClassLessonHost::uninitialize();
}

bool EndToEndTest::opens(const std::function<void()> &step)
{
    LessonPlayer *player = lessonPlayer();
    QSignalSpy finished(player, &LessonPlayer::openFinished);
    step();
    if ((finished.isEmpty() && !finished.wait(3 * kWaitMs))
        || finished.first().at(0).toInt() != 0) {
        qWarning() << "the lesson did not open:" << finished;
        return false;
    }
    return QTest::qWaitFor([player] { return player->isPlaying(); }, kWaitMs);
}

bool EndToEndTest::questionPageAnswers(const QString &callbackId)
{
    auto *page = view()->findChild<qcorvane::QuestionWidget *>()->findChild<QWebEngineView *>();
    const auto answered = [&] {
        for (const QJsonObject &answer : m_school.lessons.pageAnswers()) {
            if (answer.value("callbackId").toString() == callbackId)
                return true;
        }
        return false;
    };
    // The page may still be loading: ask again until it answers.
    for (int i = 0; i < 20 && !answered(); ++i) {
        page->page()->runJavaScript(
            QStringLiteral("ask('kiv.GetPlayPosition', {}, '%1')").arg(callbackId));
        (void)QTest::qWaitFor(answered, kWaitMs / 10);
    }
    return answered();
}

bool EndToEndTest::selectsOnStage(const QPointF &from, const QPointF &to)
{
    QGraphicsView *stage = nullptr;
    for (QGraphicsView *candidate : lessonPlayer()->view()->findChildren<QGraphicsView *>()) {
        if (candidate->isVisible() && candidate->scene())
            stage = candidate;
    }
    if (!stage)
        return false;
    QWidget *viewport = stage->viewport();
    const QPoint start = stage->mapFromScene(from);
    const QPoint end = stage->mapFromScene(to);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    for (const QPoint &at : { (start + end) / 2, end }) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    return true;
}

bool EndToEndTest::showsNoteTab(int tab)
{
    QTabBar *bar = noteTabs()->tabBar();
    QSignalSpy read(noteList(tab), &NoteListWidget::stopLoading);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    return bar->currentIndex() == tab && read.wait(kWaitMs);
}

void EndToEndTest::roundThroughALesson()
{
    const auto &lessonClass = m_school.lessons.schoolClass();
    const int classId = lessonClass.classId;
    const int secondLessonId = lessonClass.lessons.at(1).lessonId;

    // The link: resolved, and the lesson plays from where it was left.
    QSignalSpy signedIn(m_host.get(), &ClassLessonHost::signedIn);
    qint64 startedAt = -1;
    QVERIFY(m_host->window() == nullptr);
    m_host->open(m_school.lessons.lessonLink(m_school.firstLessonId), lessonClass.userId,
                 lessonClass.userName);
    QVERIFY(signedIn.wait(kWaitMs));
    QCOMPARE(signedIn.first().first().toBool(), true);
    QVERIFY(opens([&] {
        connect(lessonPlayer(), &LessonPlayer::openFinished, this,
                [&] { startedAt = lessonPlayer()->currentPosition(); });
    }));
    QCOMPARE(lessonPlayer()->lesson().lessonId, m_school.firstLessonId);
    QCOMPARE(startedAt, qint64(kLeftAtSeconds) * 1000);

    // The navigation list opens another lesson, and the first one again.
    auto *head = view()->findChild<qcorvane::LessonListWidget *>();
    QVERIFY(opens([&] { emit head->openLessonRequested(classId, secondLessonId); }));
    QCOMPARE(lessonPlayer()->lesson().lessonId, secondLessonId);
    QVERIFY(opens([&] { emit head->openLessonRequested(classId, m_school.firstLessonId); }));

    // A note on a selection with a picture of the page: paused on the first page, the student
    // selects words of its title, and the player's "Add Note" opens a new note under "mine"
    // holding them.
    lessonPlayer()->pause();
    lessonPlayer()->setCurrentPosition(kTitleShownMs);
    QTRY_COMPARE_WITH_TIMEOUT(lessonPlayer()->currentPosition(), kTitleShownMs, kWaitMs);
    QSignalSpy offered(lessonPlayer(), &LessonPlayer::addNoteRequested);
    QVERIFY(selectsOnStage(kTitleFrom, kTitleTo));
    auto *addNote = view()->findChild<QPushButton *>("add_note");
    QTRY_VERIFY_WITH_TIMEOUT(addNote->isVisible(), kWaitMs);
    QTest::mouseClick(addNote, Qt::LeftButton);
    QCOMPARE(offered.size(), 1);
    const QString noted = offered.first().first().toString();
    QVERIFY(!noted.isEmpty() && kTitle.startsWith(noted));
    QTRY_VERIFY_WITH_TIMEOUT(!noteItems(noteList(0)).isEmpty(), kWaitMs);
    NoteListItem *note = noteItems(noteList(0)).first();
    QVERIFY(noteList(0)->isVisible());
    QVERIFY(editorLaidOut(note));
    QCOMPARE(note->findChild<QTextEdit *>("edit_content")->toPlainText(), noted);
    // The picture box grabs the page; the save uploads it and adds the note.
    clickBox(note->findChild<QCheckBox *>("pic"));
    QVERIFY(!note->picture().isNull());
    QSignalSpy added(note, &NoteListItem::addNodeItemSuccess);
    QTest::mouseClick(note->findChild<QPushButton *>("save"), Qt::LeftButton);
    QVERIFY(added.wait(kWaitMs));
    const QList<QJsonObject> notes = m_school.lessons.notes();
    QCOMPARE(notes.size(), 1);
    const QJsonObject &saved = notes.first();
    QCOMPARE(saved.value("noteContent").toString(), noted);
    QCOMPARE(saved.value("lesson_id").toInt(), m_school.firstLessonId);
    QCOMPARE(saved.value("class_id").toInt(), classId);
    const QList<QByteArray> uploads = m_school.lessons.uploads();
    QCOMPARE(uploads.size(), 1);
    QVERIFY(saved.value("notePicture").toString().endsWith(QStringLiteral("/uploads/1.png")));
    const QImage uploaded = QImage::fromData(uploads.first(), "PNG");
    QCOMPARE(uploaded.size(), note->picture().size());
    QVERIFY(coloured(uploaded, kOrangeBox, QColor(0xff, 0x80, 0x00)) > 0.9);
    // Read again from the service, "mine" lists it with its text and its picture.
    QVERIFY(showsNoteTab(1));
    QVERIFY(showsNoteTab(0));
    const QList<NoteListItem *> mine = noteItems(noteList(0));
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first()->note().noteId, saved.value("noteId").toInt());
    QCOMPARE(mine.first()->findChild<QTextBrowser *>("note_item_display_content")->toPlainText(),
             noted);
    QTRY_COMPARE_WITH_TIMEOUT(mine.first()->picture().size(), uploaded.size(), kWaitMs);

    // The question page reads the position.
    QVERIFY(questionPageAnswers(QStringLiteral("position")));

    // The player's download button: the dialog with the playing lesson ticked, and the
    // download page brings it to "Downloaded".
    qcorvane::LessonDownloadList *downloads
        = m_host->corvane()->findChild<qcorvane::LessonDownloadList *>();
    QList<int> ticked;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(view()->findChild<qcorvane::ClassDownloadListDialog *>(), kWaitMs);
        auto *dialog = view()->findChild<qcorvane::ClassDownloadListDialog *>();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->checkedLessons().isEmpty(), kWaitMs);
        for (const qcorvane::LessonDisplayInfo &lesson : dialog->checkedLessons())
            ticked << lesson.lessonId;
        dialog->accept();
    });
    emit lessonPlayer()->downloadRequested();
    QCOMPARE(ticked, QList<int> { m_school.firstLessonId });
    QTRY_COMPARE_WITH_TIMEOUT(downloads->downloadStatus(classId, m_school.firstLessonId),
                              qcorvane::LessonDownload::Finished, 6 * kWaitMs);

    // Closing submits the progress and records the study state in the download.
    // A second of play since the last report: the download and the question page may have
    // reported what played before.
    lessonPlayer()->play();
    const qint64 playedFrom = lessonPlayer()->currentPosition();
    QVERIFY(QTest::qWaitFor([&] { return lessonPlayer()->currentPosition() > playedFrom + 1500; },
                            kWaitMs));
    const int progressBefore = m_school.lessons.progress().size();
    m_host->corvane()->closeLesson();
    QTRY_VERIFY_WITH_TIMEOUT(m_school.lessons.progress().size() > progressBefore, kWaitMs);
    const qcorvane::LessonDownload &record
        = downloads->downloads().at(downloads->indexOf(classId, m_school.firstLessonId));
    QCOMPARE(int(record.studyStatus), int(qcorvane::Learning));
    QVERIFY(record.playPosition > 0);

    // With the service gone, the download page plays it offline from its files.
    m_school.server.setFallback([](const RecordedRequest &) { return ScriptedReply::drop(); });
    m_host->corvane()->notifyNetworkState(false);
    m_school.server.clearRequests();
    auto *page = m_host->downloads()->findChild<qcorvane::LessonDownloadManangerWidget *>();
    QVERIFY(opens([&] { page->onPlayRequested(classId, m_school.firstLessonId); }));
    QCOMPARE(lessonPlayer()->lesson().lessonId, m_school.firstLessonId);
    QTRY_VERIFY_WITH_TIMEOUT(lessonPlayer()->currentPosition() > record.playPosition, kWaitMs);
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"

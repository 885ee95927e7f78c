// A student's round through the class-lesson library as kivhost's lesson mode sets it up, in
// this process, with the real services, engine, stores and web pages of the sample school: the
// link resolves and the lesson plays from where it was left, the navigation list opens
// another lesson, the question page reads the position, the player's download button brings
// the lesson to "Downloaded", closing submits the progress and records the study state, and
// with the service gone the lesson plays offline from its files.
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
#include "questionwidget.h"
#include "usersettings.h"

#include <QApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using kivhost::ClassLessonHost;
using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::LessonPlayer;

namespace {

// Where the student stopped the first lesson, in seconds.
constexpr int kLeftAtSeconds = 4;

} // namespace

class LessonEndToEndTest : public QObject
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

    LessonSchool m_school;
    std::unique_ptr<ClassLessonHost> m_host;
};

void LessonEndToEndTest::initTestCase()
{
    QString error;
    QVERIFY2(m_school.start(&error), qPrintable(error));
    QVERIFY2(ClassLessonHost::initialize(&error), qPrintable(error));
    m_school.lessons.setLessonState(m_school.firstLessonId, kLeftAtSeconds, 1);
    m_host = std::make_unique<ClassLessonHost>();
}

void LessonEndToEndTest::cleanupTestCase()
{
    m_host.reset();
    ClassLessonHost::uninitialize();
}

bool LessonEndToEndTest::opens(const std::function<void()> &step)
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

bool LessonEndToEndTest::questionPageAnswers(const QString &callbackId)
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
        QTest::qWaitFor(answered, kWaitMs / 10);
    }
    return answered();
}

void LessonEndToEndTest::roundThroughALesson()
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

QTEST_MAIN(LessonEndToEndTest)
#include "tst_lessonendtoend.moc"

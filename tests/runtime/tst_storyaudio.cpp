#include "coursewarefixture.h"
#include "scriptedpageloader.h"

#include "runtime/coursewareplayer.h"
#include "runtime/storymediaplayer.h"
#include "runtime/storymediaplaylist.h"
#include "runtime/storyplayer.h"
#include "runtime/timeline.h"

#include "enginelinemediaplayer.h"
#include "mediaengine.h"
#include "mediafiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

constexpr int kWaitMs = 10000;

// The engine's line player, counting what the story media ask of it.
class CountingLinePlayer : public kiv::EngineLineMediaPlayer
{
public:
    CountingLinePlayer()
        : EngineLineMediaPlayer(true)
    {
    }

    bool open(const QString &url, const QString &courseId, const QByteArray &key, qint64 start,
              qint64 end, unsigned tolerance) override
    {
        opens << QStringLiteral("%1 at %2").arg(QFileInfo(url).fileName()).arg(start);
        return EngineLineMediaPlayer::open(url, courseId, key, start, end, tolerance);
    }
    void preloadMedia(const QString &url, const QString &courseId, const QByteArray &key,
                      qint64 start) override
    {
        preloads << QFileInfo(url).fileName();
        EngineLineMediaPlayer::preloadMedia(url, courseId, key, start);
    }

    QStringList opens;
    QStringList preloads;
};

// Two pages over two audio slices of 1.5 s and 1 s; the second page lasts 1 s longer than its
// slice, so the clock finishes the story on its own timer.
QString audioStory()
{
    return coursewareXml(
        "<resources><res id=\"a-1\" extension=\"wav\" url=\"a-1.wav\"/>"
        "<res id=\"a-2\" extension=\"wav\" url=\"a-2.wav\"/></resources>"
        "<chapters><chapter><pages>"
        "<normalPage id=\"1\" number=\"1\" startTime=\"00:00.000\" endTime=\"00:01.500\"/>"
        "<normalPage id=\"2\" number=\"2\" startTime=\"00:01.500\" endTime=\"00:03.500\"/>"
        "</pages></chapter></chapters><primary>"
        "<res id=\"a-1\" extension=\"wav\" url=\"a-1.wav\" startTime=\"00:00.000\" "
        "endTime=\"00:01.500\"/>"
        "<res id=\"a-2\" extension=\"wav\" url=\"a-2.wav\" startTime=\"00:01.500\" "
        "endTime=\"00:02.500\"/>"
        "</primary><stories><story id=\"1\" res=\"a-1\">"
        "<page ref=\"1\" startTime=\"00:00.000\" endTime=\"00:01.500\"/>"
        "<page ref=\"2\" startTime=\"00:01.500\" endTime=\"00:03.500\"/></story></stories>");
}

} // namespace

// A story of two generated audio slices plays through the courseware player on the engine.
class StoryAudioTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QString error;
        QVERIFY2(MediaFiles::tone(m_folder.filePath("a-1.wav"), 440, 1.5, &error),
                 qPrintable(error));
        QVERIFY2(MediaFiles::tone(m_folder.filePath("a-2.wav"), 880, 1.0, &error),
                 qPrintable(error));
        QVERIFY(kiv::MediaEngine::init(QString()));
    }

    void cleanupTestCase() { kiv::MediaEngine::uninit(); }

    void playsBothSlices()
    {
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(m_folder.path());
        lesson.courseware.loadFromXml(audioStory());
        ScriptedPageLoader loader;
        loader.ready = { 1, 2 };
        CountingLinePlayer line;
        CoursewarePlayer player(nullptr, &line, &loader);
        player.setCourseware(&lesson.courseware);
        StoryMediaPlaylist *playlist = player.storyPlayer()->storyMediaPlayer()->playlist();
        QSignalSpy changed(playlist, &StoryMediaPlaylist::changed);
        QSignalSpy state(&player, &CoursewarePlayer::stateChanged);
        // Whether the line stopped when the playlist went past its last medium.
        int stoppedPastTheLast = -1;
        connect(playlist, &StoryMediaPlaylist::changed, this, [&](int page, int media, qlonglong) {
            if (page == -1 && media == -1)
                stoppedPastTheLast = line.isStopped();
        });
        // While the first slice plays, the clock follows its position.
        qint64 worst = 0;
        int samples = 0;
        connect(&line, &kiv::AbstractLineMediaPlayer::positionChanged, this,
                [&](qlonglong position) {
                    if (playlist->mediaIndex() != 0 || !player.isPlaying() || position <= 100)
                        return;
                    worst = qMax(worst, qAbs(player.position() - position));
                    ++samples;
                });
        player.gotoStory(0, 0, true);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(
            !state.isEmpty() && state.last().at(0).toInt() == Timeline::Stopped, kWaitMs);
        QCOMPARE(player.position(), 3500);
        QVERIFY(samples > 0);
        QVERIFY2(worst <= 100, qPrintable(QString::number(worst)));
        QCOMPARE(line.opens.first(), QString("a-1.wav at 0"));
        // The second slice opens at its start, once: the clock's last milliseconds inside it
        // after its end do not open it again.
        QCOMPARE(line.opens.filter("a-2"), QStringList { "a-2.wav at 0" });
        QCOMPARE(line.preloads, QStringList { "a-2.wav" });
        QCOMPARE(stoppedPastTheLast, 1);
        QVERIFY(line.isStopped());
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(StoryAudioTest)
#include "tst_storyaudio.moc"

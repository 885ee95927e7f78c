/*
 * Plays sound through audio items on a stage and checks the events they raise, the calls they make
 * on the host and the player widget behind them, then checks repaint throttling and the group a
 * summary control picks. Each audio test builds its own stage from generated XML, while the sound
 * files in two temporary folders are made once in initTestCase() and shared. Playback runs in real
 * time on the media engine, so the tests wait with a timeout wherever a result comes later.
 */
#include "viewedstage.h"

#include "stage/audioelementitem.h"
#include "stage/audioplayerwidget.h"
#include "stage/repaintthrottle.h"
#include "stage/summarycontrolitem.h"

#include "model/elementaudio.h"

#include "mediaengine.h"
#include "mediafiles.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

constexpr int kWaitMs = 5000;

// The markers are filled by number, not by place: the third arg() goes to %3, the width, although
// %4 stands before it in the text.
QString audio(int id, int mode, int width, int y)
{
    return QStringLiteral("<audio id=\"%1\" res=\"snd\" mode=\"%2\"><style alpha=\"100\" y=\"%4\" "
                          "width=\"%3\" height=\"36\"/></audio>")
        .arg(id)
        .arg(mode)
        .arg(width)
        .arg(y);
}

// Three audio elements: the full player at 220 and 221 wide, the compact one.
struct AudioStage : StagePage
{
    // The folder is set before show(), so the page already points at its sound when it goes on the
    // stage. An empty folder is how missingAudioEnds() gets an element without a file.
    explicit AudioStage(const QString &media)
        : StagePage(layerWith(audio(1, 0, 220, 0) + audio(2, 0, 221, 50) + audio(3, 1, 60, 100)))
    {
        lesson.courseware.setResourceRootDir(media);
        show();
    }

    AudioElementItem *audioItem(int id) const { return static_cast<AudioElementItem *>(item(id)); }
    // Sets auto flip on the core element, which is only reachable as const here, hence the cast.
    // With it on, the end of the sound is followed by ContinueStory, which audioEventsInOrder()
    // waits for.
    void turnsThePage(int id) const
    {
        const_cast<kiv::ElementAudio *>(
            static_cast<const kiv::ElementAudio *>(element(id)->coreElement))
            ->SetAutoFlip(true);
    }
};

// The two groups hold different elements, so the ids made from them tell which one was picked. The
// control is looked up by its id, 301.
QString summaryLayers()
{
    return layerWith(QStringLiteral(
        "<summaryControl id=\"301\"><style/>"
        "<group id=\"1\"><style/><elements><text id=\"1515049930\" visible=\"true\"><style/>"
        "</text></elements></group>"
        "<group id=\"2\"><style/><elements><image id=\"305\"><style/></image></elements></group>"
        "</summaryControl>"));
}

} // namespace

// Lets QMargins travel in a QVariant, which the test data table needs. It has to stand at global
// scope and before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(QMargins)

class MediaItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void audioMargins_data();
    void audioMargins();
    void audioEventsInOrder();
    void missingAudioEnds();
    void hiddenAudioStops();
    void arrivingFileKeepsPlaying();
    void repaintThrottle_data();
    void repaintThrottle();
    void summaryShowsTheLearnersGroup_data();
    void summaryShowsTheLearnersGroup();

private:
    // Both folders hold the same snd.wav, so one resource can change its address without changing
    // its sound.
    QTemporaryDir m_media;
    QTemporaryDir m_copy;
};

void MediaItemsTest::initTestCase()
{
    // The spies store each Event in a QVariant, so the type is registered before any of them is
    // made.
    Event::registerMetaType();
    QVERIFY(m_media.isValid() && m_copy.isValid());
    QString error;
    QVERIFY2(MediaFiles::tone(m_media.filePath("snd.wav"), 440, 0.8, &error), qPrintable(error));
    QVERIFY(QFile::copy(m_media.filePath("snd.wav"), m_copy.filePath("snd.wav")));
    // Paired with uninit() in cleanupTestCase(); every stage is local to its test and so is gone
    // by then.
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void MediaItemsTest::audioMargins_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<bool>("compact");

    // One pixel of width decides: at 220 the margins are 4 and 12 with none above or below, at 221
    // the side margins double to 8 and 24 and 5 is added above and below.
    QTest::newRow("220 wide") << 1 << QMargins(4, 0, 12, 0) << false;
    QTest::newRow("221 wide") << 2 << QMargins(8, 5, 24, 5) << false;
    QTest::newRow("compact") << 3 << QMargins(0, 0, 0, 0) << true;
}

void MediaItemsTest::audioMargins()
{
    QFETCH(int, id);
    QFETCH(QMargins, margins);
    QFETCH(bool, compact);
    AudioStage stage(m_media.path());
    AudioPlayerWidget *widget = stage.audioItem(id)->audioWidget();
    QCOMPARE(widget->contentsMargins(), margins);
    QCOMPARE(widget->isCompact(), compact);
    // The document names the resource only as snd; the widget has to end up with the full path,
    // suffix included.
    QCOMPARE(widget->mediaUrl(), m_media.filePath("snd.wav"));
}

// Plays, pauses, plays again and lets the sound run out. The whole list of event types is
// compared, so an extra, missing or swapped event fails as well.
void MediaItemsTest::audioEventsInOrder()
{
    AudioStage stage(m_media.path());
    stage.turnsThePage(1);
    // Connected after the stage is shown, so nothing raised while showing it is counted.
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    AudioElementItem *item = stage.audioItem(1);
    item->play();
    QTRY_VERIFY_WITH_TIMEOUT(item->isPlaying(), kWaitMs);
    // Waits until the sound has really moved on, so that the pause falls in the middle of it and
    // the second play() is a resume.
    QTRY_VERIFY_WITH_TIMEOUT(item->audioWidget()->playPosition() > 100, kWaitMs);
    item->pause();
    item->play();
    QTRY_VERIFY_WITH_TIMEOUT(eventTypes(events).contains(Event::ContinueStory), kWaitMs);
    QCOMPARE(eventTypes(events), QList<int>({ 11, 24, 25, 11, 24, 26, 13 }));
    for (const QList<QVariant> &arguments : events)
        QCOMPARE(arguments.at(0).value<Event>().elementId, 1);
    // Each start paused the whole courseware as the user's pause.
    QCOMPARE(stage.host.calls, QStringList({ "pause", "pause" }));
}

// A sound that cannot be found must still report its end, and the button must not stay pressed.
void MediaItemsTest::missingAudioEnds()
{
    QTemporaryDir empty;
    AudioStage stage(empty.path());
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    stage.audioItem(2)->play();
    QTRY_VERIFY_WITH_TIMEOUT(eventTypes(events).contains(Event::MediaEnded), kWaitMs);
    QVERIFY(!stage.audioItem(2)->isPlaying());
    QVERIFY(!stage.audioItem(2)->audioWidget()->playButton()->isChecked());
}

void MediaItemsTest::hiddenAudioStops()
{
    AudioStage stage(m_media.path());
    AudioElementItem *item = stage.audioItem(2);
    item->play();
    QTRY_VERIFY_WITH_TIMEOUT(item->isPlaying(), kWaitMs);
    item->setVisible(false);
    // Checked without waiting: hiding drops the player within the call, and isPlaying() must cope
    // with there being none.
    QVERIFY(!item->audioWidget()->mediaPlayer());
    QVERIFY(!item->isPlaying());
}

void MediaItemsTest::arrivingFileKeepsPlaying()
{
    AudioStage stage(m_media.path());
    AudioElementItem *item = stage.audioItem(2);
    item->play();
    QTRY_VERIFY_WITH_TIMEOUT(item->audioWidget()->playPosition() > 100, kWaitMs);
    const qint64 reached = item->audioWidget()->playPosition();
    // The file arrives somewhere else: the player moves over and plays on from where it was.
    stage.lesson.courseware.setResourceRootDir(m_copy.path());
    // The address, the button and the position are checked straight after the call, so they must
    // be carried over within it. Only the new playback may take time to start, which is why
    // isPlaying() is waited for.
    stage.scene.notifyElementResourceReady(2);
    QCOMPARE(item->audioWidget()->mediaUrl(), m_copy.filePath("snd.wav"));
    QVERIFY(item->audioWidget()->playButton()->isChecked());
    QVERIFY(item->audioWidget()->playPosition() >= reached);
    QTRY_VERIFY_WITH_TIMEOUT(item->isPlaying(), kWaitMs);
    // Told again with the same address, it is left alone.
    kiv::EngineMediaPlayer *player = item->audioWidget()->mediaPlayer();
    stage.scene.notifyElementResourceReady(2);
    // The same pointer shows that the player was not made anew, which would have interrupted the
    // sound.
    QCOMPARE(item->audioWidget()->mediaPlayer(), player);
}

void MediaItemsTest::repaintThrottle_data()
{
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<QList<int>>("repainted");

    // A frame passes when more than 30 ms have gone by since the last one that passed, counted
    // from 0 at first. In steps of 10, frame 3 at 30 is still too early and frame 4 at 40 passes,
    // then frame 8 at 80. In steps of 30 the gap is exactly 30 and fails, so frame 2 at 60 is the
    // first.
    QTest::newRow("every 10 ms: every fourth") << 10 << QList<int> { 4, 8 };
    QTest::newRow("every 30 ms: every other") << 30 << QList<int> { 2, 4, 6, 8 };
    QTest::newRow("every 31 ms: each") << 31 << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 };
}

void MediaItemsTest::repaintThrottle()
{
    QFETCH(int, stepMs);
    QFETCH(QList<int>, repainted);
    RepaintThrottle throttle(0, 30);
    QList<int> passed;
    for (int frame = 1; frame <= 8; ++frame) {
        if (throttle.pass(frame * stepMs))
            passed << frame;
    }
    QCOMPARE(passed, repainted);
}

// The ids are listed in the order the elements are made, which is not ascending, and the
// comparison keeps that order. Both rows share 8000, 8001 and 8002; the rest depend on the group.
void MediaItemsTest::summaryShowsTheLearnersGroup_data()
{
    QTest::addColumn<bool>("learned");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("learned: the group made with id 1")
        << true << QList<int> { 8000, 8001, 8002, 8005, 8004, 8003 };
    QTest::newRow("not learned: the group made with id 2")
        << false << QList<int> { 8000, 8006, 8001, 8002, 8008, 8007 };
}

void MediaItemsTest::summaryShowsTheLearnersGroup()
{
    QFETCH(bool, learned);
    QFETCH(QList<int>, ids);
    StagePage stage(summaryLayers());
    // Set before show(), so the answer is there when the summary goes on the stage.
    stage.host.learned = learned;
    stage.show();
    auto *summary = static_cast<SummaryControlItem *>(stage.item(301));
    // static_cast does not check anything, so this stops the test if no item has the id.
    QVERIFY(summary);
    QList<int> made;
    for (Element *element : summary->createdElements()) {
        made << element->id();
        ElementItem *item = stage.scene.elementItem(element);
        QVERIFY2(item, qPrintable(QString::number(element->id())));
        // Each element made gets an item of its own directly under the summary's item, not nested
        // in another made item.
        QCOMPARE(item->parentItem(), summary);
        QVERIFY(item->isVisible());
    }
    QCOMPARE(made, ids);
    // Leaving the page takes the items, then the elements.
    stage.scene.setPage(nullptr);
}

QTEST_MAIN(MediaItemsTest)
#include "tst_mediaitems.moc"

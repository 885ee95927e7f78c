/*
 * Drives the one engine behind kiv::MediaEngine through init(), engine() and uninit(): repeated
 * starts and stops, a start that fails for want of an audio driver, and stream ids across two
 * engines in a row. That engine is shared by the whole process, so each test ends with uninit()
 * and leaves engine() null for the next.
 */
#include "logstream.h"
#include "mediaengine.h"
#include "playbackengine.h"
#include "recordinglistener.h"

#include <QtTest>

class MediaEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnceAndStopsAgain();
    void failsWithoutAnAudioDevice();
    void laterEngineNeverReusesStreamIds();
};

void MediaEngineTest::startsOnceAndStopsAgain()
{
    QVERIFY(kiv::MediaEngine::init(QStringLiteral("unused")));
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    QVERIFY(engine && engine->isStarted());
    // A second init() while the engine runs succeeds and keeps the same object, so a pointer taken
    // earlier stays valid.
    QVERIFY(kiv::MediaEngine::init(QString()));
    QCOMPARE(kiv::MediaEngine::engine(), engine);
    kiv::MediaEngine::uninit();
    QVERIFY(!kiv::MediaEngine::engine());
    kiv::MediaEngine::uninit(); // nothing left to shut down
    QVERIFY(kiv::MediaEngine::init(QString()));
    RecordingListener listener;
    QVERIFY(kiv::MediaEngine::engine()->createStream(&listener) > 0);
    kiv::MediaEngine::uninit();
}

void MediaEngineTest::failsWithoutAnAudioDevice()
{
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    QStringList lines;
    kivqbase::installLogHandler({ [&](int, const QString &text) { lines.append(text); } });
    QVERIFY(!kiv::MediaEngine::init(QString()));
    // An empty handler replaces the one that refers to the local list, before that list goes out
    // of scope.
    kivqbase::installLogHandler({});
    QVERIFY(!kiv::MediaEngine::engine());
    QVERIFY(!lines.filter("kiv: the media engine does not start:").isEmpty());
    qputenv("SDL_AUDIODRIVER", driver);
    QVERIFY(kiv::MediaEngine::init(QString())); // a later call tries again
    kiv::MediaEngine::uninit();
}

// Whoever still holds an id of a stopped engine must not reach a stream of the next one.
void MediaEngineTest::laterEngineNeverReusesStreamIds()
{
    QVERIFY(kiv::MediaEngine::init(QString()));
    RecordingListener first;
    const int old = kiv::MediaEngine::engine()->createStream(&first);
    QVERIFY(old > 0);
    kiv::MediaEngine::uninit();

    QVERIFY(kiv::MediaEngine::init(QString()));
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    RecordingListener second;
    int id = -1;
    // An engine that counted its ids from the start again would hand out the old one among these.
    for (int i = 0; i < 3; ++i) {
        id = engine->createStream(&second);
        QVERIFY(id != old);
    }
    // The stale id matches no stream, so the count must stay at 3.
    engine->destroyStream(old);
    QCOMPARE(engine->streamCount(), 3);
    QCOMPARE(engine->state(id), 2);
    kiv::MediaEngine::uninit();
}

QTEST_GUILESS_MAIN(MediaEngineTest)
#include "tst_mediaengine.moc"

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
};

void MediaEngineTest::startsOnceAndStopsAgain()
{
    QVERIFY(kiv::MediaEngine::init(QStringLiteral("unused")));
    PlaybackEngine *engine = kiv::MediaEngine::engine();
    QVERIFY(engine && engine->isStarted());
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
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not start"));
    QVERIFY(!kiv::MediaEngine::init(QString()));
    QVERIFY(!kiv::MediaEngine::engine());
    qputenv("SDL_AUDIODRIVER", driver);
    QVERIFY(kiv::MediaEngine::init(QString())); // a later call tries again
    kiv::MediaEngine::uninit();
}

QTEST_GUILESS_MAIN(MediaEngineTest)
#include "tst_mediaengine.moc"

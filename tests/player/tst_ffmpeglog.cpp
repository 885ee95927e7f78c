// FFmpeg's own log: whole lines with the library's levels, and, once the engine runs, in the
// library's log with every URL redacted.
#include "ffmpeglog.h"
#include "logstream.h"
#include "mediaengine.h"

#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

class FfmpegLogTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void handsWholeLinesWithTheLibrarysLevels();
    void runningEngineLogsRedactedLines();
};

void FfmpegLogTest::cleanup()
{
    FfmpegLog::install({});
    kivqbase::installLogHandler({});
}

void FfmpegLogTest::handsWholeLinesWithTheLibrarysLevels()
{
    QList<QPair<int, QString>> lines;
    FfmpegLog::install([&](int level, const QString &line) { lines.append({ level, line }); });
    av_log_set_level(AV_LOG_INFO);
    av_log(nullptr, AV_LOG_ERROR, "failed: %d\n", 5);
    av_log(nullptr, AV_LOG_WARNING, "written ");
    av_log(nullptr, AV_LOG_WARNING, "in %s\n", "chunks");
    av_log(nullptr, AV_LOG_INFO, "told\n");
    av_log(nullptr, AV_LOG_DEBUG, "below the level\n");
    av_log(nullptr, AV_LOG_FATAL, "fatal\n");
    const QList<QPair<int, QString>> expected {
        { 5, "failed: 5" }, { 2, "written in chunks" }, { 1, "told" }, { 5, "fatal" }
    };
    QCOMPARE(lines, expected);

    FfmpegLog::install({});
    av_log(nullptr, AV_LOG_ERROR, "(on stderr, as it should be: no handler)\n");
    QCOMPARE(lines.size(), expected.size());
}

void FfmpegLogTest::runningEngineLogsRedactedLines()
{
    QStringList lines;
    kivqbase::installLogHandler({ [&](int level, const QString &text) {
        if (level == 5)
            lines.append(text);
    } });
    QVERIFY(kiv::MediaEngine::init(QString()));
    av_log(nullptr, AV_LOG_ERROR, "Opening '%s' for reading failed\n",
           "https://u:SECRET@127.0.0.1:8080/v/a;token=SECRET/b.m3u8?sig=SECRET#SECRET");
    kiv::MediaEngine::uninit();
    av_log(nullptr, AV_LOG_ERROR, "(on stderr, as it should be: the engine is gone)\n");
    QCOMPARE(lines,
             QStringList { QString::fromUtf8(
                 "kiv: Opening 'https://127.0.0.1:8080/v/a\u2026/b.m3u8?sig=\u2026' for "
                 "reading failed") });
}

QTEST_GUILESS_MAIN(FfmpegLogTest)
#include "tst_ffmpeglog.moc"

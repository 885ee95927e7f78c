/*
 * Makes test clips by describing pictures and sounds as ffmpeg filter expressions, then encoding
 * them, and repackages finished clips as HLS. Each maker builds an argument list and hands it to
 * run(), which blocks until the ffmpeg process ends and turns its outcome into a bool and an error
 * text. Nothing is kept between calls; the files on disk are the only link, so a clip must be
 * complete before hls() takes it as its source. ffmpeg must be on the search path.
 */
#include "mediafiles.h"

#include "hlskey.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace localschool {

// Waits up to 120 seconds; a timeout, a crash, a non-zero exit code or an ffmpeg that cannot be
// started all return false. The options put in front keep ffmpeg from asking questions: -y
// overwrites an existing output and -nostdin stops it reading input.
bool MediaFiles::run(const QStringList &arguments, QString *error)
{
    QProcess ffmpeg;
    // ffmpeg writes its messages to standard error; merging the channels lets readAll() below pick
    // them up for *error.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList { "-hide_banner", "-loglevel", "error", "-y", "-nostdin" }
                     + arguments);
    const bool done = ffmpeg.waitForFinished(120000);
    if (done && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
        return true;
    if (error)
        *error = QStringLiteral("ffmpeg failed: %1").arg(QString::fromUtf8(ffmpeg.readAll()));
    return false;
}

// Follows the cycle that colours() draws: second 4 gives 4 % 3 = 1, "green". second must not be
// negative, as the remainder would then be a negative index.
const char *MediaFiles::colourName(int second)
{
    static const char *names[] = { "red", "green", "blue" };
    return names[second % 3];
}

// No codec is named, so ffmpeg picks one by the suffix of path. The sine source is mono; "-ac 2"
// makes it stereo.
bool MediaFiles::tone(const QString &path, int frequencyHz, double seconds, QString *error)
{
    return run({ "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100")
                     .arg(frequencyHz)
                     .arg(seconds),
                 "-ac", "2", path },
               error);
}

// width and height must be even, because libx264 refuses odd sizes with yuv420p.
bool MediaFiles::colours(const QString &path, int width, int height, double seconds, bool withAudio,
                         QString *error)
{
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    QStringList arguments;
    // The colour changes on whole seconds: c0 for [0,1), c1 for [1,2), ...
    QString expression = QStringLiteral("color=c=red:s=%1:r=25:d=%2[r];").arg(size).arg(seconds);
    // The picture called "green" elsewhere is ffmpeg's "lime", pure green at full strength;
    // ffmpeg's own "green" is a darker shade.
    expression += QStringLiteral("color=c=lime:s=%1:r=25:d=%2[g];").arg(size).arg(seconds);
    expression += QStringLiteral("color=c=blue:s=%1:r=25:d=%2[b];").arg(size).arg(seconds);
    // Red is the base and shows while neither overlay is enabled. At t = 4.2, floor gives 4 and
    // mod 3 gives 1, so green covers it; at t = 5 the remainder is 2 and blue does.
    expression += QStringLiteral("[r][g]overlay=enable='eq(mod(floor(t),3),1)'[rg];"
                                 "[rg][b]overlay=enable='eq(mod(floor(t),3),2)'[out0]");
    arguments << "-f"
              << "lavfi"
              << "-i" << expression;
    if (withAudio) {
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    }
    // "-g 25" at 25 frames a second allows at most one second between keyframes, which gives hls()
    // a place to cut at each whole second.
    arguments << "-c:v"
              << "libx264"
              << "-preset"
              << "ultrafast"
              << "-pix_fmt"
              << "yuv420p"
              << "-g"
              << "25"
              << "-t" << QString::number(seconds);
    if (withAudio)
        arguments << "-c:a"
                  << "aac"
                  << "-ac"
                  << "2";
    arguments << path;
    return run(arguments, error);
}

// Sets no keyframe interval, so the encoder's default decides where hls() can cut such a clip.
bool MediaFiles::movingPattern(const QString &path, int width, int height, int fps, double seconds,
                               QString *error)
{
    return run({ "-f", "lavfi", "-i",
                 QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                     .arg(width)
                     .arg(height)
                     .arg(fps)
                     .arg(seconds),
                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", path },
               error);
}

bool MediaFiles::flashAndBeep(const QString &path, int width, int height, int fps, double seconds,
                              QString *error)
{
    // %3 stands twice, and arg(fps) fills both: at 25 fps the white box is drawn on frames 0, 25,
    // 50 and so on. At 48000 samples a second, the beep below lasts 2400 samples.
    const QString video = QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,"
                                         "drawbox=c=white:t=fill:enable='lt(mod(n,%3),1)'")
                              .arg(width)
                              .arg(height)
                              .arg(fps)
                              .arg(seconds);
    // Evaluated sample by sample, so every beep starts on its whole second exactly.
    const QString audio = QStringLiteral("aevalsrc='if(lt(mod(t,1),0.05),0.25*sin(2*PI*1000*t),0)'"
                                         ":s=48000:d=%1")
                              .arg(seconds);
    return run({ "-f",       "lavfi",
                 "-i",       video,
                 "-f",       "lavfi",
                 "-i",       audio,
                 "-c:v",     "libx264",
                 "-preset",  "ultrafast",
                 "-pix_fmt", "yuv420p",
                 "-g",       QString::number(fps),
                 "-c:a",     "aac",
                 "-ac",      "2",
                 "-t",       QString::number(seconds),
                 path },
               error);
}

// Copies the streams without encoding them again, so a segment can end only at a keyframe: with
// segmentSeconds 2.5, a colours() clip gets a first segment of 3 seconds. An empty suppliedKey
// leaves the segments plain and courseId unused.
bool MediaFiles::hls(const QString &source, const QString &folder, double segmentSeconds,
                     const QByteArray &suppliedKey, const QString &courseId, QString *error)
{
    QDir().mkpath(folder);
    QStringList arguments { "-i",
                            source,
                            "-c",
                            "copy",
                            "-f",
                            "hls",
                            "-hls_time",
                            QString::number(segmentSeconds),
                            "-hls_playlist_type",
                            "vod",
                            "-hls_segment_filename",
                            QDir(folder).filePath("segment%03d.ts") };
    // Must outlive run() at the end, since ffmpeg reads the key from here; the folder and the key
    // in it are removed on return.
    QTemporaryDir keyFolder;
    if (!suppliedKey.isEmpty()) {
        QString keyError;
        const QByteArray key = HlsKey::fromSupplied(suppliedKey, courseId, &keyError);
        if (key.isEmpty()) {
            if (error)
                *error = keyError;
            return false;
        }
        QFile keyFile(keyFolder.filePath("key.bin"));
        QFile info(keyFolder.filePath("key.info"));
        if (!keyFile.open(QIODevice::WriteOnly) || keyFile.write(key) != key.size()
            || !info.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("The key files cannot be written.");
            return false;
        }
        // Closing flushes the key to disk before ffmpeg opens it by name.
        keyFile.close();
        // The first line is the key's URI as the playlist will state it, the second the path
        // ffmpeg reads the key from. With no third line for an IV, ffmpeg goes by the segment's
        // sequence number.
        info.write("key.bin\n" + keyFile.fileName().toUtf8() + "\n");
        info.close();
        arguments << "-hls_key_info_file" << info.fileName();
    }
    // The output comes last because ffmpeg applies options to the file that follows them, the key
    // options included.
    arguments << QDir(folder).filePath("index.m3u8");
    return run(arguments, error);
}

} // namespace localschool

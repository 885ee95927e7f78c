#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace localschool {

// Test media made on the spot with the ffmpeg command: tones of known pitch, video whose
// colour tells the time, a flash-and-beep clip, and HLS copies of them, plain or with
// AES-128 segments keyed the way the client mixes a supplied key with a course id.
class MediaFiles
{
public:
    // A stereo tone; the container follows the file's suffix (.wav, .mp3, .m4a, ...).
    static bool tone(const QString &path, int frequencyHz, double seconds,
                     QString *error = nullptr);
    // H.264 video of size width × height, 25 frames a second: one second each of red, green
    // and blue, repeated for the length, with a 440 Hz tone when withAudio.
    static bool colours(const QString &path, int width, int height, double seconds, bool withAudio,
                        QString *error = nullptr);
    // FFmpeg's moving test pattern, for loads like real video.
    static bool movingPattern(const QString &path, int width, int height, int fps, double seconds,
                              QString *error = nullptr);
    // A black picture that flashes white for the first frame of every second, with a 1 kHz
    // beep over the first 50 ms of every second.
    static bool flashAndBeep(const QString &path, int width, int height, int fps, double seconds,
                             QString *error = nullptr);
    // Cuts a medium into an HLS playlist "index.m3u8" with segments of segmentSeconds in
    // folder. With a supplied key, the segments are encrypted with the key that key and
    // courseId make, and the playlist names the key "key.bin", which it never writes.
    static bool hls(const QString &source, const QString &folder, double segmentSeconds,
                    const QByteArray &suppliedKey = QByteArray(),
                    const QString &courseId = QString(), QString *error = nullptr);

    static const char *colourName(int second); // "red", "green" or "blue"

private:
    static bool run(const QStringList &arguments, QString *error);
};

} // namespace localschool

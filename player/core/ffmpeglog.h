#pragma once

#include <QString>

#include <functional>

// FFmpeg's own log lines, taken from stderr into a log of the library's: each line whole, with
// FFmpeg's level mapped to the library's (5 errors and worse, 2 warnings, 1 information, 0 the
// rest), handed to one handler. FFmpeg logs from any of its threads, and the handler is called
// on that thread. Lines above FFmpeg's log level are dropped, as FFmpeg itself drops them.
class FfmpegLog
{
public:
    using Handler = std::function<void(int level, const QString &line)>;

    // Replaces the handler; without one, FFmpeg writes to stderr again.
    static void install(Handler handler);
};

/*
 * Collects FFmpeg's log fragments into whole lines, one buffer per thread, and passes each line
 * with its mapped level to the handler kept in installed(). That handler is shared state under a
 * mutex. The callback copies the shared pointer under the lock and calls through it after
 * unlocking, so a handler may call install itself, and one that is replaced stays alive until its
 * running call returns.
 */
#include "ffmpeglog.h"

#include <memory>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// FFmpeg writes some lines a bit at a time; this much without an end is handed over as a line.
constexpr std::size_t kMaxLine = 4096;

struct Installed
{
    std::mutex mutex;
    std::shared_ptr<const FfmpegLog::Handler> handler;
};

Installed &installed()
{
    static Installed s_installed;
    return s_installed;
}

int libraryLevel(int level)
{
    // FFmpeg's numbers grow with verbosity, so the most severe bound is tested first: AV_LOG_FATAL
    // (8) lies below AV_LOG_ERROR (16) and gives 5.
    if (level <= AV_LOG_ERROR)
        return 5;
    if (level <= AV_LOG_WARNING)
        return 2;
    return level <= AV_LOG_INFO ? 1 : 0;
}

void callback(void *context, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    // Per thread: FFmpeg's threads each write their own lines.
    thread_local std::string t_line;
    // av_log_format_line2 reads and updates this, so it must last between calls: the rest of a
    // begun line then gets no second prefix.
    thread_local int t_printPrefix = 1;
    char chunk[1024];
    av_log_format_line2(context, level, format, arguments, chunk, sizeof chunk, &t_printPrefix);
    t_line += chunk;
    const bool whole = !t_line.empty() && t_line.back() == '\n';
    if (!whole && t_line.size() < kMaxLine)
        return;
    while (!t_line.empty() && (t_line.back() == '\n' || t_line.back() == '\r'))
        t_line.pop_back();
    const QString line = QString::fromUtf8(t_line.data(), int(t_line.size()));
    t_line.clear();
    std::shared_ptr<const FfmpegLog::Handler> handler;
    {
        std::lock_guard<std::mutex> lock(installed().mutex);
        handler = installed().handler;
    }
    if (handler && !line.isEmpty())
        (*handler)(libraryLevel(level), line);
}

} // namespace

void FfmpegLog::install(Handler handler)
{
    std::lock_guard<std::mutex> lock(installed().mutex);
    if (handler) {
        installed().handler = std::make_shared<const Handler>(std::move(handler));
        av_log_set_callback(callback);
    } else {
        installed().handler.reset();
        av_log_set_callback(av_log_default_callback);
    }
}

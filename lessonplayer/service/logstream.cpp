/*
 * Passes log lines and handler changes to one sink, built on first use, so static initializers can
 * log too.
 */
#include "logstream.h"

#include "logsink.h"

namespace qcorvane {

namespace {

kivcommon::LogSink &sink()
{
    static kivcommon::LogSink s_sink;
    return s_sink;
}

} // namespace

LogStream logStream(int level)
{
    return LogStream(level, sink());
}

void installLogHandler(LogHandler handler)
{
    sink().install(std::move(handler));
}

void removeLogHandler(const QObject *guard)
{
    sink().uninstall(guard);
}

} // namespace qcorvane

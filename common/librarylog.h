#pragma once

#include "loghandler.h"
#include "logline.h"
#include "logsink.h"

namespace kivcommon {

// The log of one library, told apart by its tag type: its one sink, made on first use, and
// the calls the library offers under its own names. Each tag has a sink of its own, also in
// a binary that links the parts of both libraries.
template<typename Tag> struct LibraryLog
{
    static LogLine line(int level) { return LogLine(level, sink()); }
    static void install(LogHandler handler) { sink().install(std::move(handler)); }
    static void uninstall(const QObject *guard) { sink().uninstall(guard); }

private:
    static LogSink &sink()
    {
        static LogSink s_sink;
        return s_sink;
    }
};

} // namespace kivcommon

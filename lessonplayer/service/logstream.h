#pragma once

#include "loghandler.h"
#include "logline.h"

namespace qcorvane {

using LogHandler = kivcommon::LogHandler;
using LogStream = kivcommon::LogLine;

// One line of the class-lesson library's log: write to it like a debug stream; when the
// returned object ends, the line is handed whole with its level (0 debug, 1 info, 2 warning,
// 3 and 4 critical) to the installed handler, under the library's log mutex, on the writing
// thread. Without a handler, or once its guard is gone, lines are dropped.
LogStream logStream(int level);

// Replaces the library's one log handler.
void installLogHandler(LogHandler handler);
// Removes the handler that the object guards, before the object starts to go; a handler of
// another guard stays. Once this returns, no thread runs the removed handler any more.
void removeLogHandler(const QObject *guard);

} // namespace qcorvane

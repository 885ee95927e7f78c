#pragma once

#include "librarylog.h"

namespace kivqbase {

using LogHandler = kivcommon::LogHandler;
using LogStream = kivcommon::LogLine;
using PlayerLog = kivcommon::LibraryLog<class PlayerLogTag>;

// logStream(level): one line of the player library's log: write to it like a debug stream;
// when the returned object ends, the line is handed whole with its level (0 debug, 1 info,
// 2 warning, 3 and 4 critical, 5 media failures) to the installed handler, under the
// library's log mutex, on the writing thread. Without a handler, or once its guard is gone,
// lines are dropped.
// installLogHandler(handler) replaces the library's one log handler; removeLogHandler(guard)
// removes the handler that the object guards, before the object starts to go (a handler of
// another guard stays), and once it returns no thread runs the removed handler any more.
inline constexpr auto &logStream = PlayerLog::line;
inline constexpr auto &installLogHandler = PlayerLog::install;
inline constexpr auto &removeLogHandler = PlayerLog::uninstall;

} // namespace kivqbase

#pragma once

#include "librarylog.h"

namespace qcorvane {

using LogHandler = kivcommon::LogHandler;
using LogStream = kivcommon::LogLine;
using LessonLog = kivcommon::LibraryLog<class LessonLogTag>;

// The class-lesson library's own log, the same as the player library's (logstream.h there)
// but for its levels: 0 debug, 1 info, 2 warning, 3 and 4 critical.
inline constexpr auto &logStream = LessonLog::line;
inline constexpr auto &installLogHandler = LessonLog::install;
inline constexpr auto &removeLogHandler = LessonLog::uninstall;

} // namespace qcorvane

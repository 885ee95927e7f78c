#pragma once

#include "kivplayer_sdk_export.h"

#include <QString>

#include <memory>

namespace kivcommon {
class LogFile;
}

namespace kivqbase {

// The file logger offered to hosts; the library itself never opens a log file. Text is
// buffered and written as UTF-8 once the buffer holds bufferSize characters; the rest is
// written when the logger ends. Any thread may append. The file is created readable by its
// owner only; a link or anything but a plain file at the path is not opened, and the text goes
// nowhere.
class KIVPLAYER_SDK_EXPORT Logger
{
public:
    Logger(const QString &filePath, int bufferSize);
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    Logger &operator<<(const QString &text);

    // "<prefix>_yyyy_MM_dd_hh_mm_ss.log" for now.
    static QString genLogFileName(const QString &prefix);
    // Removes the "*.log" files of an existing folder last read more than `days` days ago.
    static void clearExpiredLogFiles(const QString &dir, int days);

private:
    std::unique_ptr<kivcommon::LogFile> m_file;
};

} // namespace kivqbase

#include "logger.h"

#include "logfile.h"

namespace kivqbase {

Logger::Logger(const QString &filePath, int bufferSize)
    : m_file(std::make_unique<kivcommon::LogFile>(filePath, bufferSize))
{
}

Logger::~Logger() = default;

Logger &Logger::operator<<(const QString &text)
{
    m_file->append(text);
    return *this;
}

QString Logger::genLogFileName(const QString &prefix)
{
    return kivcommon::LogFile::fileName(prefix);
}

void Logger::clearExpiredLogFiles(const QString &dir, int days)
{
    kivcommon::LogFile::removeExpired(dir, days);
}

} // namespace kivqbase

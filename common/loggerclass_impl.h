// The definitions of the file logger of loggerclass.h, included by each library inside its
// own namespace after its logger header and logfile.h; hence no include guard.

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

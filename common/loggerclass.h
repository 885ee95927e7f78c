// The file logger both libraries offer their hosts, `Logger`, declared here once and included
// by each library inside its own namespace, with KIVCOMMON_LOGGER_EXPORT set to its export
// macro, so that each exports the same class under its own name. Its definitions are in
// loggerclass_impl.h. The includer declares kivcommon::LogFile and includes <QString> and
// <memory>; hence no include guard.

// The file logger offered to hosts; the library itself never opens a log file. Text is
// buffered and written as UTF-8 once the buffer holds bufferSize characters; the rest is
// written when the logger ends. Any thread may append. The file is created readable by its
// owner only; a link or anything but a plain file at the path is not opened, and the text goes
// nowhere.
class KIVCOMMON_LOGGER_EXPORT Logger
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

#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

namespace kivcommon {

// The file logger both libraries offer their hosts: text is buffered under the logger's own
// mutex and written as UTF-8 once the buffer reaches the given size. The file is created
// readable by its owner only; a link or anything but a plain file at its path is not opened.
class LogFile
{
    Q_DISABLE_COPY(LogFile)

public:
    LogFile(const QString &filePath, int bufferSize);
    ~LogFile();

    bool isOpen() const { return m_file.isOpen(); }
    void append(const QString &text);

    // "<prefix>_yyyy_MM_dd_hh_mm_ss.log" for the current local time.
    static QString fileName(const QString &prefix);
    // Removes every "*.log" file of an existing folder last read more than `days` days ago.
    static void removeExpired(const QString &dir, int days);

private:
    void writeBuffer();

    QMutex m_mutex;
    QFile m_file;
    QString m_buffer;
    int m_bufferSize;
};

} // namespace kivcommon

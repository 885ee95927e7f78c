/*
 * Collects log text in memory and writes it out in blocks to a file opened with narrow rights, and
 * clears old logs from a folder. append() and the destructor take the mutex and then call
 * writeBuffer(), which relies on it being held.
 */
#include "logfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivcommon {

namespace {

// Readable by its owner from the first byte, never through a link someone put at its path,
// and only ever a plain file (a FIFO there would block, a device would take the text).
int openPrivately(const QString &path)
{
    // O_NOFOLLOW covers only the last part of the path; links among its folders are still
    // followed. An existing plain file is emptied.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    // The checks are made on the open descriptor, so the path cannot be swapped in between. The
    // mode given to open() counts only for a new file, hence fchmod() for an existing one.
    // Clearing the flags takes off O_NONBLOCK, needed only for the opening.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0
        || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LogFile::LogFile(const QString &filePath, int bufferSize)
    : m_file(filePath)
    , m_bufferSize(bufferSize)
{
    const int fd = openPrivately(filePath);
    // On success the QFile owns the descriptor and closes it; otherwise it is closed here.
    if (fd >= 0 && !m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
}

LogFile::~LogFile()
{
    QMutexLocker lock(&m_mutex);
    // Writes the rest that never reached the buffer size.
    writeBuffer();
    m_file.close();
}

void LogFile::append(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_buffer += text;
    // Counted in UTF-16 units, not bytes. With a size of 10, "hello " waits with 6, and "world"
    // makes 11, so all 11 are written together.
    if (m_buffer.size() >= m_bufferSize)
        writeBuffer();
}

void LogFile::writeBuffer()
{
    if (m_buffer.isEmpty() || !m_file.isOpen())
        return;
    m_file.write(m_buffer.toUtf8());
    m_file.flush();
    m_buffer.clear();
}

QString LogFile::fileName(const QString &prefix)
{
    // Taken once, so date and time agree even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("%1_%2_%3.log")
        .arg(prefix, now.toString(QStringLiteral("yyyy_MM_dd")),
             now.toString(QStringLiteral("hh_mm_ss")));
}

void LogFile::removeExpired(const QString &dir, int days)
{
    QDir folder(dir);
    // An empty name is refused because QDir would take it as the current folder.
    if (dir.isEmpty() || !folder.exists())
        return;
    const QDateTime limit = QDateTime::currentDateTime().addDays(-days);
    const QFileInfoList files
        = folder.entryInfoList({ QStringLiteral("*.log") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (file.lastRead() < limit)
            QFile::remove(file.absoluteFilePath());
    }
}

} // namespace kivcommon

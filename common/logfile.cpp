#include "logfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace kivcommon {

LogFile::LogFile(const QString &filePath, int bufferSize)
    : m_file(filePath)
    , m_bufferSize(bufferSize)
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

LogFile::~LogFile()
{
    QMutexLocker lock(&m_mutex);
    writeBuffer();
    m_file.close();
}

void LogFile::append(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_buffer += text;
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
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("%1_%2_%3.log")
        .arg(prefix, now.toString(QStringLiteral("yyyy_MM_dd")),
             now.toString(QStringLiteral("hh_mm_ss")));
}

void LogFile::removeExpired(const QString &dir, int days)
{
    QDir folder(dir);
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

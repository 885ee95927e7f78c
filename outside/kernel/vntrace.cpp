/*
 * Formats each trace line, redacts it and puts it into a bounded list in memory and a log file.
 * One Sink holds both, and its mutex covers each access, so calls may come from several threads.
 * The first line opens the file; clear() empties only the list.
 */
#include "vntrace.h"

#include "logfile.h"
#include "redaction.h"
#include "utilpath.h"

#include <QDateTime>
#include <QDir>
#include <QMutex>

#include <cstdarg>
#include <memory>

namespace vn {

namespace {

const int kKeptLines = 5000;

struct Sink
{
    QMutex mutex;
    QStringList lines;
    std::unique_ptr<kivcommon::LogFile> file;
    QString path;
    bool opened = false;
};

Q_GLOBAL_STATIC(Sink, s_sink)

void openLocked(Sink &sink)
{
    // Set before the attempt, so a folder or file that cannot be opened is not tried again on each
    // line; tracing then goes on in memory only.
    sink.opened = true;
    const QString dir = UtilPath::logPath(true);
    if (dir.isEmpty())
        return;
    kivcommon::LogFile::removeExpired(dir, 7);
    sink.path = QDir(dir).filePath(kivcommon::LogFile::fileName(QStringLiteral("trace")));
    sink.file = std::make_unique<kivcommon::LogFile>(sink.path, 1);
}

} // namespace

void trace(int level, int module, int, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // Redacted before the text reaches either the list or the file.
    const QString text = kivcommon::redaction::text(QString::vasprintf(format, args));
    va_end(args);
    const QString line = QStringLiteral("%1 %2 %3").arg(level).arg(module).arg(text);

    Sink &sink = *s_sink;
    QMutexLocker lock(&sink.mutex);
    sink.lines << line;
    if (sink.lines.size() > kKeptLines)
        sink.lines.removeFirst();
    if (!sink.opened)
        openLocked(sink);
    if (sink.file && sink.file->isOpen())
        sink.file->append(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)
                          + QLatin1Char(' ') + line + QLatin1Char('\n'));
}

QStringList Trace::lines()
{
    Sink &sink = *s_sink;
    QMutexLocker lock(&sink.mutex);
    return sink.lines;
}

void Trace::clear()
{
    Sink &sink = *s_sink;
    QMutexLocker lock(&sink.mutex);
    sink.lines.clear();
}

QString Trace::filePath()
{
    Sink &sink = *s_sink;
    QMutexLocker lock(&sink.mutex);
    return sink.file && sink.file->isOpen() ? sink.path : QString();
}

} // namespace vn

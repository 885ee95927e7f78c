#include "logsink.h"

#include "redaction.h"

#include <QList>
#include <QPair>

namespace kivcommon {

namespace {

// Lines written by a handler while it runs; bounded so that a handler that logs for every
// line it gets cannot loop for ever.
constexpr int kMaxNestedLines = 64;

struct NestedLines
{
    bool inHandler = false;
    QList<QPair<int, QString>> lines;
};

NestedLines &nestedLines()
{
    static thread_local NestedLines s_nested;
    return s_nested;
}

} // namespace

void LogSink::install(LogHandler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
    const quint64 generation = ++m_generation;
    if (m_handler.guarded && m_handler.guard) {
        // Direct, so that the handler is gone before the guard's memory is, whichever thread
        // destroys it.
        QObject::connect(m_handler.guard.data(), &QObject::destroyed,
                         [this, generation] { forgetGuard(generation); });
    }
}

void LogSink::uninstall(const QObject *guard)
{
    QMutexLocker lock(&m_mutex);
    if (m_handler.guarded && m_handler.guard.data() == guard)
        m_handler = LogHandler();
}

void LogSink::forgetGuard(quint64 generation)
{
    QMutexLocker lock(&m_mutex);
    if (m_generation == generation)
        m_handler = LogHandler();
}

void LogSink::deliver(int level, const QString &raw)
{
    // Whoever wrote the line, a URL in it leaves only in the redacted form.
    const QString text = redaction::text(raw);
    QMutexLocker lock(&m_mutex);
    NestedLines &nested = nestedLines();
    if (nested.inHandler) {
        if (nested.lines.size() < kMaxNestedLines)
            nested.lines.append({ level, text });
        return;
    }
    nested.inHandler = true;
    call(level, text);
    for (int i = 0; i < nested.lines.size(); ++i)
        call(nested.lines.at(i).first, nested.lines.at(i).second);
    nested.lines.clear();
    nested.inHandler = false;
}

void LogSink::call(int level, const QString &text)
{
    if (!m_handler.function || (m_handler.guarded && !m_handler.guard))
        return;
    // A copy: the handler may install another one while it runs.
    const LogHandler::Function function = m_handler.function;
    function(level, text);
}

} // namespace kivcommon

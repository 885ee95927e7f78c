#include "logsink.h"

#include "redaction.h"

#include <QList>
#include <QPair>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kivcommon {

namespace {

// Lines written by a handler while it runs; bounded so that a handler that logs for every
// line it gets cannot loop for ever.
constexpr int kMaxNestedLines = 64;
// How often a writer that finds the mutex taken tries again before it sleeps.
constexpr int kLockTries = 100;

// A sink whose handler runs on this thread, with the lines that handler wrote meanwhile; the
// frame of an outer sink when one library's handler writes into the other's log.
struct HandlerFrame
{
    const LogSink *sink;
    HandlerFrame *outer;
    QList<QPair<int, QString>> lines;
};

thread_local HandlerFrame *t_innermostFrame = nullptr;

HandlerFrame *frameOf(const LogSink *sink)
{
    for (HandlerFrame *frame = t_innermostFrame; frame; frame = frame->outer) {
        if (frame->sink == sink)
            return frame;
    }
    return nullptr;
}

} // namespace

std::unique_lock<std::mutex> LogSink::lockForLine()
{
    for (int i = 0; i < kLockTries; ++i) {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (lock.owns_lock())
            return lock;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }
    return std::unique_lock<std::mutex>(m_mutex);
}

std::unique_lock<std::mutex> LogSink::lockUnlessInHandler()
{
    if (frameOf(this))
        return {};
    return std::unique_lock<std::mutex>(m_mutex);
}

void LogSink::install(LogHandler handler)
{
    const auto lock = lockUnlessInHandler();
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
    const auto lock = lockUnlessInHandler();
    if (m_handler.guarded && m_handler.guard.data() == guard)
        m_handler = LogHandler();
}

void LogSink::forgetGuard(quint64 generation)
{
    const auto lock = lockUnlessInHandler();
    if (m_generation == generation)
        m_handler = LogHandler();
}

void LogSink::deliver(int level, const QString &raw)
{
    // Whoever wrote the line, a URL in it leaves only in the redacted form.
    const QString text = redaction::text(raw);
    if (HandlerFrame *running = frameOf(this)) {
        if (running->lines.size() < kMaxNestedLines)
            running->lines.append({ level, text });
        return;
    }
    const std::unique_lock<std::mutex> lock = lockForLine();
    HandlerFrame frame { this, t_innermostFrame, {} };
    t_innermostFrame = &frame;
    call(level, text);
    for (int i = 0; i < frame.lines.size(); ++i)
        call(frame.lines.at(i).first, frame.lines.at(i).second);
    t_innermostFrame = frame.outer;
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

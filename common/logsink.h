#pragma once

#include "loghandler.h"

#include <QtGlobal>

#include <mutex>

namespace kivcommon {

// One library's log sink: the one installed handler and the mutex under which every line is
// handed to it, with every URL in the line redacted. Any thread may deliver. Lines that the
// handler writes itself are handed over after it returns instead of re-entering it.
class LogSink
{
    Q_DISABLE_COPY(LogSink)

public:
    LogSink() = default;

    void install(LogHandler handler);
    // Drops the handler when that object guards it; a later handler of another guard stays.
    // Once this returns, no thread runs the dropped handler any more.
    void uninstall(const QObject *guard);
    void deliver(int level, const QString &text);

private:
    void forgetGuard(quint64 generation);
    void call(int level, const QString &text);
    // The mutex, unless this thread runs the handler and so holds it already: a handler may
    // install another handler or delete its guard.
    std::unique_lock<std::mutex> lockUnlessInHandler();
    // Lines come in bursts from several threads and a handler holds the mutex for about a
    // microsecond: a writer that finds it taken tries again for a moment before it sleeps,
    // which costs less than being put to sleep and woken.
    std::unique_lock<std::mutex> lockForLine();

    std::mutex m_mutex;
    LogHandler m_handler;
    quint64 m_generation = 0;
};

} // namespace kivcommon

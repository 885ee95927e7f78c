/*
 * Compares a clock with the limit whenever the engine reports progress, and aborts at most once
 * per arm().
 */
#include "scriptwatchdog_p.h"

#include <QScriptEngine>

namespace kivqplayer {

ScriptWatchdog::ScriptWatchdog(QScriptEngine *engine, int limitMs)
    : QScriptEngineAgent(engine)
    , m_limit(limitMs)
{
}

void ScriptWatchdog::arm(const QScriptValue &error)
{
    m_error = error;
    m_armed = true;
    m_fired = false;
    m_clock.start();
}

void ScriptWatchdog::positionChange(qint64, int, int)
{
    check();
}

void ScriptWatchdog::functionEntry(qint64)
{
    check();
}

void ScriptWatchdog::check()
{
    // With a limit of 1000, 999 ms pass and 1000 abort.
    if (!m_armed || m_clock.elapsed() < m_limit)
        return;
    m_armed = false;
    m_fired = true;
    engine()->abortEvaluation(m_error);
}

} // namespace kivqplayer

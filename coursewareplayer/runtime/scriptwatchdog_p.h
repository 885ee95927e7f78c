#pragma once

#include <QElapsedTimer>
#include <QScriptEngineAgent>
#include <QScriptValue>

namespace kivqplayer {

// Aborts an evaluation that runs past its limit, checking the clock at every statement and
// function call; events are not processed meanwhile.
class ScriptWatchdog : public QScriptEngineAgent
{
public:
    ScriptWatchdog(QScriptEngine *engine, int limitMs);

    // Arms the watchdog for one evaluation; the result of an aborted one is the error value.
    void arm(const QScriptValue &error);
    void disarm() { m_armed = false; }
    // Whether it aborted the evaluation it was armed for.
    bool fired() const { return m_fired; }

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override;
    void functionEntry(qint64 scriptId) override;

private:
    void check();

    int m_limit;
    QElapsedTimer m_clock;
    QScriptValue m_error;
    bool m_armed = false;
    bool m_fired = false;
};

} // namespace kivqplayer

#pragma once

#include "scriptprotocol.h"

#include <QHash>
#include <QScriptEngine>
#include <QScriptValue>
#include <QStringList>

#include <memory>

namespace kivqplayer {

class ScriptWatchdog;

// The script engine of the script host: the courseware's variables under "kiv", the current
// page's objects as the player last described them, and nothing else a courseware could
// use to reach out. An evaluation is watched until its result is a plain value; values
// beyond the bounds are refused. One thread.
class ScriptSandbox
{
    Q_DISABLE_COPY(ScriptSandbox)

public:
    struct Bounds
    {
        int evaluationMs = 1000;
        // The longest text a value may become, and the deepest nesting of arrays in it.
        int valueChars = 1 << 20;
        int valueDepth = 64;
    };

    explicit ScriptSandbox(const Bounds &bounds);
    ~ScriptSandbox();

    scriptprotocol::Reply run(const scriptprotocol::Request &request);

    // Called by the variables' native accessors.
    QScriptValue access(int id, QScriptContext *context);

private:
    void defineKiv(const QList<QPair<int, QString>> &variables);
    void definePage(const QVariantMap &page);
    // The plain form of a value, or an invalid value with the reason in `refusal`.
    QScriptValue plainValue(const QScriptValue &value, QString *refusal);
    bool appendText(const QScriptValue &value, int depth, QString &text, QString *refusal);

    Bounds m_bounds;
    QScriptEngine m_engine;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    QScriptValue m_kiv;
    QStringList m_exerciseNames;
    QScriptValue m_timeoutError;
    QHash<int, QScriptValue> m_values;
    scriptprotocol::Reply *m_reply = nullptr;
};

} // namespace kivqplayer

#pragma once

#include "scriptprotocol.h"

#include <QString>

#include <sys/types.h>

namespace kivqplayer {

// The script host process, where courseware scripts run: a program of its own under a memory
// limit, killed when an evaluation outlasts its time and replaced at once by a fresh one, so
// that whatever a script calls, the player waits no longer than the bound and keeps its own
// memory. The process starts with the first evaluation that needs it and is kept between
// evaluations; one that failed is replaced at once. GUI thread only.
class ScriptHost
{
    Q_DISABLE_COPY(ScriptHost)

public:
    struct Limits
    {
        int evaluationMs = 1000;
        qint64 memoryBytes = 256 << 20;
        int valueChars = 1 << 20;
        int valueDepth = 64;
    };
    // The deployment settings "scripts/evaluationMs", "scripts/memoryMB", "scripts/valueChars"
    // and "scripts/valueDepth", each with the default above.
    static Limits configuredLimits();
    // The setting "scripts/hostProgram", else "kivscripthost" beside the executable, else the
    // one this build made.
    static QString programPath();

    explicit ScriptHost(const Limits &limits);
    ~ScriptHost();

    const Limits &limits() const { return m_limits; }
    // Changes whenever a fresh process takes over; a new one knows nothing of the last.
    quint64 generation() const { return m_generation; }
    // Whether no process holds anything of earlier evaluations.
    bool isFresh() const { return m_fresh; }

    // A failed reply with a message when the host ran too long, stopped or cannot start.
    scriptprotocol::Reply run(const scriptprotocol::Request &request);
    // Replaces the process by a fresh one at once.
    void restart();
    // Ends the process; the next evaluation starts a fresh one.
    void reset();

private:
    bool start();
    void stop();
    scriptprotocol::Reply failure(const QString &message);

    Limits m_limits;
    pid_t m_pid = -1;
    int m_socket = -1;
    bool m_ready = false;
    bool m_fresh = true;
    quint64 m_generation = 1;
};

} // namespace kivqplayer

/*
 * Runs scripts in a child process and exchanges one framed request and one framed reply per run
 * over a socket pair. run starts the child on demand, waits once for its ready byte, then sends
 * the request and waits for the answer under a deadline. A failure on the way kills the child,
 * tries to start a new one and returns a failed reply, so a broken child is not used again.
 */
#include "scripthost.h"

#include "deploymentsettings.h"
#include "logstream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char **environ;

namespace kivqplayer {

namespace {

// The host's start-up is not the script's time: a loaded machine may take a while.
constexpr int kStartMs = 20000;
// The host's own watchdog ends plain long runs first; the kill is for what it cannot see.
constexpr int kGraceMs = 250;
// The descriptor number on which the child finds its end of the socket, the first after the three
// standard ones.
constexpr int kSocket = 3;

qint64 setting(const char *key, qint64 fallback, qint64 least, qint64 most)
{
    return qBound(least, kivqbase::DeploymentSettings::number(QString::fromLatin1(key), fallback),
                  most);
}

} // namespace

ScriptHost::Limits ScriptHost::configuredLimits()
{
    const Limits defaults;
    Limits limits;
    limits.evaluationMs = int(setting("scripts/evaluationMs", defaults.evaluationMs, 10, 600000));
    // The setting is in megabytes and the limit in bytes: a configured 8 is raised to 16 and
    // becomes 16777216.
    limits.memoryBytes = setting("scripts/memoryMB", defaults.memoryBytes >> 20, 16, 1 << 20) << 20;
    limits.valueChars = int(setting("scripts/valueChars", defaults.valueChars, 16, INT_MAX / 4));
    limits.valueDepth = int(setting("scripts/valueDepth", defaults.valueDepth, 1, 10000));
    return limits;
}

QString ScriptHost::programPath()
{
    const QString configured
        = kivqbase::DeploymentSettings::text(QStringLiteral("scripts/hostProgram"));
    if (!configured.isEmpty())
        return configured;
    // applicationDirPath needs an application object, so without one the search goes straight to
    // the built-in path.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("kivscripthost"));
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QStringLiteral(KIV_SCRIPT_HOST_BUILT);
}

ScriptHost::ScriptHost(const Limits &limits)
    : m_limits(limits)
{
}

ScriptHost::~ScriptHost()
{
    stop();
}

bool ScriptHost::start()
{
    int pair[2];
    // Close-on-exec keeps both ends out of other programs the player starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    // The child's end goes to a number above the one it is duplicated to, so that dup2
    // always runs and clears close-on-exec.
    const int child = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kSocket + 1);
    ::close(pair[1]);
    if (child < 0) {
        ::close(pair[0]);
        return false;
    }
    const QByteArray program = QFile::encodeName(programPath());
    // These arrays must live until posix_spawn returns, because argv points into them.
    const QByteArray arguments[]
        = { QByteArray::number(m_limits.evaluationMs), QByteArray::number(m_limits.memoryBytes),
            QByteArray::number(m_limits.valueChars), QByteArray::number(m_limits.valueDepth) };
    char *argv[] = {
        const_cast<char *>(program.constData()),      const_cast<char *>(arguments[0].constData()),
        const_cast<char *>(arguments[1].constData()), const_cast<char *>(arguments[2].constData()),
        const_cast<char *>(arguments[3].constData()), nullptr
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing a script does reaches the player's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, child, kSocket);
    // Must follow the dup2: the child's original end is numbered 4 or higher and is closed here,
    // together with any other descriptor the player had open.
    posix_spawn_file_actions_addclosefrom_np(&actions, kSocket + 1);
    pid_t pid = -1;
    // Returns the error number itself instead of setting errno, hence strerror(failed) below. The
    // program is taken as a path, with no PATH search.
    const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(child);
    if (failed != 0) {
        ::close(pair[0]);
        kivqbase::logStream(3) << "The script host cannot start:" << strerror(failed);
        return false;
    }
    m_pid = pid;
    m_socket = pair[0];
    m_ready = false;
    m_fresh = true;
    return true;
}

void ScriptHost::stop()
{
    // With nothing running, the generation stays as it is.
    if (m_socket < 0 && m_pid <= 0)
        return;
    ++m_generation;
    m_fresh = true;
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // Waiting collects the killed child, which would otherwise remain as a zombie; a signal
        // may interrupt the wait, so it is repeated.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }
}

void ScriptHost::restart()
{
    stop();
    start();
}

void ScriptHost::reset()
{
    // Starts no new child; the next run does that, since m_pid is then -1.
    stop();
}

scriptprotocol::Reply ScriptHost::failure(const QString &message)
{
    // The new child can start up while the caller handles the failure. If it cannot be started,
    // m_pid stays -1 and the next run tries again.
    restart();
    scriptprotocol::Reply reply;
    reply.failed = true;
    reply.message = message;
    return reply;
}

scriptprotocol::Reply ScriptHost::run(const scriptprotocol::Request &request)
{
    if (m_pid < 0 && !start())
        return failure(QStringLiteral("The script host is missing."));
    if (!m_ready) {
        char ready = 0;
        // The byte comes once per child, so m_ready spares later runs this wait, and start-up does
        // not count against the script's limit.
        if (!scriptprotocol::waitReadable(m_socket, kStartMs) || ::read(m_socket, &ready, 1) != 1
            || ready != 'R') {
            kivqbase::logStream(3) << "The script host did not start.";
            return failure(QStringLiteral("The script host did not start."));
        }
        m_ready = true;
    }
    // Cleared before sending, because from here on a script may have changed the child's state.
    m_fresh = false;
    if (!scriptprotocol::writeFrame(m_socket, scriptprotocol::encode(request)))
        return failure(QStringLiteral("The script stopped before its end."));
    // With a limit of 1000 ms the wait ends after 1250 ms.
    if (!scriptprotocol::waitReadable(m_socket, m_limits.evaluationMs + kGraceMs))
        return failure(QStringLiteral("The script ran too long."));
    QByteArray bytes;
    scriptprotocol::Reply reply;
    // A frame that cannot be read and one that does not decode are treated alike, and either costs
    // the child.
    if (!scriptprotocol::readFrame(m_socket, bytes, m_limits.memoryBytes)
        || !scriptprotocol::decode(bytes, reply))
        return failure(QStringLiteral("The script stopped before its end."));
    return reply;
}

} // namespace kivqplayer

/*
 * Times what other processes do on the steady clock, by watching a capture file grow and by
 * running a child to its end. WriteLog's thread turns inotify events into pairs of time and file
 * size under a mutex; the query methods copy that list and search it for the first size past a
 * frame's byte. Child spawns a program, keeps its pid and start time, and on finish reaps it and
 * works out its CPU and wall time. To catch a child's first write, a WriteLog must exist before
 * the child starts.
 */
#include "engine_benchkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace enginebench {

WriteLog::WriteLog(const QString &path)
    : m_path(path)
    , m_name(QFileInfo(path).fileName().toLocal8Bit())
{
    m_inotify = inotify_init1(IN_CLOEXEC);
    // If either call fails no thread starts, the list stays empty, and waitBeyond runs out its
    // timeout and returns 0.
    if (m_inotify < 0 || pipe(m_stop) != 0)
        return;
    // The watch is set before the thread starts; the kernel queues events meanwhile, so an early
    // write is not lost.
    inotify_add_watch(m_inotify, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                      IN_CREATE | IN_MODIFY);
    m_thread = std::thread([this] { watch(); });
}

WriteLog::~WriteLog()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        // A byte in the pipe wakes the thread's endless poll; the descriptors may be closed only
        // after the join, as the thread reads them.
        if (write(m_stop[1], &byte, 1) == 1)
            m_thread.join();
        else
            m_thread.detach();
    }
    for (int fd : { m_inotify, m_stop[0], m_stop[1] }) {
        if (fd >= 0)
            close(fd);
    }
}

void WriteLog::watch()
{
    const QByteArray path = QFile::encodeName(m_path);
    // The kernel's records are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    int64_t last = 0;
    for (;;) {
        pollfd fds[2] = { { m_inotify, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        // The stop pipe is checked before the events are read, so a stop wins over pending writes.
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t length = read(m_inotify, buffer, sizeof buffer);
        // Taken right after the read, so that parsing and stat do not add to the recorded time.
        const int64_t seen = nowNs();
        bool ours = false;
        // One read can return several records, each a fixed header plus len bytes of name. A
        // failed read gives -1 and skips the loop.
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            ours = ours || (event->len > 0 && m_name == event->name);
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
        struct stat status
        {
        };
        // Events read together become one entry holding the size at this moment. An unchanged
        // size, such as 0 right after creation, adds none.
        if (!ours || stat(path.constData(), &status) != 0 || status.st_size == last)
            continue;
        last = status.st_size;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writes.push_back({ seen, int64_t(status.st_size) });
        m_grown.notify_all();
    }
}

int64_t WriteLog::waitBeyond(int64_t bytes, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // On a timeout the result may still be at most bytes, so callers must compare it themselves.
    m_grown.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return !m_writes.empty() && m_writes.back().bytes > bytes; });
    return m_writes.empty() ? 0 : m_writes.back().bytes;
}

std::vector<WriteLog::Write> WriteLog::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

double WriteLog::writeTimeMs(int64_t frame, int frameBytes) const
{
    const std::vector<Write> all = writes();
    const int64_t byte = frame * frameBytes;
    // A size is one past the last byte written, hence the strict comparison: at 8 bytes a frame,
    // frame 1024 starts at byte 8192, which a size of 8192 does not cover.
    const auto covering = std::find_if(all.begin(), all.end(),
                                       [byte](const Write &write) { return write.bytes > byte; });
    return covering == all.end() ? -1 : covering->ns / 1e6;
}

double WriteLog::frameTimeMs(int64_t frame, int frameBytes, int sampleRate, int blockFrames) const
{
    const std::vector<Write> all = writes();
    const int64_t byte = frame * frameBytes;
    const auto covering = std::find_if(all.begin(), all.end(),
                                       [byte](const Write &write) { return write.bytes > byte; });
    if (covering == all.end())
        return -1;
    // A write seen late may hold several blocks; each block before the last went out one
    // block's time earlier.
    const double framesBeforeEnd = double(covering->bytes - byte) / frameBytes;
    // With blocks of 1024 frames at 48000 Hz and a write reaching frame 2048, frame 1536 is 512
    // before the end and lands 10.7 ms after the write; frame 1024 lands on it.
    return covering->ns / 1e6 + (blockFrames - framesBeforeEnd) * 1000.0 / sampleRate;
}

bool Child::start(const QString &program, const QStringList &arguments,
                  const QStringList &environment, const QString &outputPath)
{
    // Owns the bytes that argv points into, so it must be filled first and live until the spawn
    // returns.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStorage;
    for (const QString &item : environment)
        envStorage.push_back(item.toLocal8Bit());
    std::vector<char *> env;
    for (char **item = environ; *item; ++item) {
        // The equals sign stays in the compared name, so that a new PATHS=x does not displace an
        // inherited PATH.
        const QByteArray name = QByteArray(*item).split('=').value(0) + '=';
        const bool replaced = std::any_of(envStorage.begin(), envStorage.end(),
                                          [&](const QByteArray &e) { return e.startsWith(name); });
        if (!replaced)
            env.push_back(*item);
    }
    for (QByteArray &item : envStorage)
        env.push_back(item.data());
    env.push_back(nullptr);

    m_run = ChildRun();
    // Read before the spawn, so process creation counts towards the wall time.
    m_run.startNs = nowNs();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = QFile::encodeName(outputPath);
    // Descriptor 1 is standard output; without a path the child inherits this process's own.
    if (!outputPath.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, output.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // A name without a slash, such as ffmpeg, is looked up in PATH. Failure comes back as the
    // return value, and m_pid stays unset.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    m_pid = pid;
    return true;
}

ChildRun Child::finish(bool stop)
{
    // Covers a failed start, where ok is still false, and a repeated call, which gets the first
    // result again.
    if (m_pid < 0)
        return m_run;
    if (stop)
        kill(m_pid, SIGKILL);
    int status = 0;
    rusage usage {};
    // Reaps the child and gets the usage for that child rather than a total over all children.
    const pid_t done = wait4(m_pid, &status, 0, &usage);
    m_run.wallSeconds = double(nowNs() - m_run.startNs) / 1e9;
    m_run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A killed child cannot report exit status 0, so with stop set being reaped is enough.
    m_run.ok = done == m_pid && (stop || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    // Once reaped, the pid may be reused by another process, so it must not be killed or waited
    // for again.
    m_pid = -1;
    return m_run;
}

QString enginePlayer(const char *argv0)
{
    return QFileInfo(QFile::decodeName(argv0))
        .absoluteDir()
        .filePath(QStringLiteral("engine_play"));
}

} // namespace enginebench

#pragma once

#include "benchfigures.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What the engine's benchmarks share beyond the figures: the writes of SDL's disk audio driver
// on the steady clock, and fresh processes to time.
namespace enginebench {

using benchfigures::nowNs;

// Each growth of one file in a folder (the disk audio driver's capture), with the time it was
// seen, from an inotify watch on the folder, so the file need not exist yet.
class WriteLog
{
public:
    struct Write
    {
        int64_t ns;
        int64_t bytes; // the file's size after the write
    };

    explicit WriteLog(const QString &path);
    ~WriteLog();
    WriteLog(const WriteLog &) = delete;
    WriteLog &operator=(const WriteLog &) = delete;

    std::vector<Write> writes() const;
    // Waits until the file is larger than bytes or timeoutMs pass; returns its size then.
    int64_t waitBeyond(int64_t bytes, int timeoutMs) const;
    // Steady-clock milliseconds of the write that put out frame index (0: the file's first);
    // -1 when none did.
    double writeTimeMs(int64_t frame, int frameBytes) const;
    // When frame index was heard: the time of its block's write, taken as the moment the
    // block of blockFrames starts to play, plus the frame's place in the block; -1 when no
    // write covered it.
    double frameTimeMs(int64_t frame, int frameBytes, int sampleRate, int blockFrames) const;

private:
    void watch();

    QString m_path;
    QByteArray m_name;
    int m_inotify = -1;
    int m_stop[2] = { -1, -1 };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    std::vector<Write> m_writes;
    std::thread m_thread;
};

// A process run to its end: whole-process CPU seconds (user and system, from wait4) and the
// wall time from just before its start.
struct ChildRun
{
    bool ok = false;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int64_t startNs = 0;
};

// A fresh process: starts program with arguments and extra environment ("NAME=value"), its
// standard output into outputPath when one is given. start() returns at once.
class Child
{
public:
    bool start(const QString &program, const QStringList &arguments,
               const QStringList &environment = QStringList(),
               const QString &outputPath = QString());
    // Kills the process first when stop is set (SDL turns SIGTERM into an event that a
    // player may ignore); then waits.
    ChildRun finish(bool stop = false);
    int64_t startNs() const { return m_run.startNs; }

private:
    int m_pid = -1;
    ChildRun m_run;
};

// The path of this benchmark's helper that plays media with the engine, beside the
// benchmark.
QString enginePlayer(const char *argv0);

} // namespace enginebench

/*
 * Defines fsync, syncfs and rename in the executable, so its calls arrive here, are noted in one
 * process-wide State and then go on to the C library. A SyncRecorder holds no data itself: its
 * constructor clears the State and starts the recording, and its destructor stops it. The mutex
 * guards the State, since calls may come from several threads, but the probe and the real call run
 * outside it.
 */
#include "syncrecorder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct State
{
    std::mutex mutex;
    bool recording = false;
    QList<SyncRecorder::Event> events;
    int failing = -1;
    std::function<void(const SyncRecorder::Event &)> probe;
};

// Never destroyed: a sync may come from another thread while the process exits.
State &state()
{
    static State *s = new State;
    return *s;
}

// Kept per thread, so that syncs from other threads are still recorded while one thread is in the
// probe.
thread_local bool t_inProbe = false;

// Reads the name from the kernel's link for the descriptor. readlink adds no terminating zero, so
// the length it returns bounds the text; on failure the path is empty.
QString pathOf(int fd)
{
    char link[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link,
                                      sizeof link - 1);
    return length > 0 ? QFile::decodeName(QByteArray(link, int(length))) : QString();
}

// True when the call is to fail.
bool record(SyncRecorder::Event event)
{
    State &s = state();
    std::function<void(const SyncRecorder::Event &)> probe;
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.recording || t_inProbe)
            return false;
        s.events.append(event);
        // The initial -1 equals no kind, so nothing fails until failSyncs is called.
        fail = s.failing == event.kind;
        probe = s.probe;
    }
    // The probe is a copy and runs after the lock is released: it may call events() or sync
    // something itself, which would deadlock on this mutex if it were still held.
    if (probe) {
        t_inProbe = true;
        probe(event);
        t_inProbe = false;
    }
    return fail;
}

// RTLD_NEXT finds the definition after this executable's own; calling the function by its plain
// name would only come back here.
template<typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int failed()
{
    errno = EIO;
    return -1;
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    struct stat status
    {
    };
    // A descriptor that fstat cannot examine is recorded as a file.
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (record({ folder ? SyncRecorder::Event::SyncFolder : SyncRecorder::Event::SyncFile,
                 pathOf(fd), QString() }))
        return failed();
    return next(fd);
}

extern "C" int syncfs(int fd)
{
    static const auto next = real<int (*)(int)>("syncfs");
    if (record({ SyncRecorder::Event::SyncFileSystem, pathOf(fd), QString() }))
        return failed();
    return next(fd);
}

extern "C" int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    // The result is ignored, so a rename is passed on whatever failSyncs was given. The event is
    // noted before the outcome is known.
    record({ SyncRecorder::Event::Rename, QFile::decodeName(from), QFile::decodeName(to) });
    return next(from, to);
}

SyncRecorder::SyncRecorder()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recording = true;
    s.events.clear();
    s.failing = -1;
    s.probe = nullptr;
}

// The events stay in the State until the next recorder clears them.
SyncRecorder::~SyncRecorder()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recording = false;
    s.probe = nullptr;
}

QList<SyncRecorder::Event> SyncRecorder::events() const
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.events;
}

void SyncRecorder::failSyncs(Event::Kind kind)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failing = kind;
}

void SyncRecorder::setProbe(std::function<void(const Event &)> probe)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.probe = std::move(probe);
}

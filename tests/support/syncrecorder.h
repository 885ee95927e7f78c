#pragma once

#include <QList>
#include <QString>

#include <functional>

// Records the syncs and renames the process makes while it lives, in their order, by standing
// in for the C library's fsync, syncfs and rename in the executable that links it; each call
// is passed on to the C library unless told to fail. One recorder at a time.
class SyncRecorder
{
public:
    struct Event
    {
        enum Kind { SyncFile, SyncFolder, SyncFileSystem, Rename };
        Kind kind;
        QString path; // of the descriptor synced, or the name renamed
        QString target; // where a rename put it
    };

    SyncRecorder();
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder &) = delete;
    SyncRecorder &operator=(const SyncRecorder &) = delete;

    QList<Event> events() const;
    // Syncs of this kind then fail with EIO without reaching the disk.
    void failSyncs(Event::Kind kind);
    // Runs on each event before the call is passed on; what it calls itself is not recorded.
    void setProbe(std::function<void(const Event &)> probe);
};

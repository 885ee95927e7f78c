#pragma once

#include <QStringList>

namespace kivqbase {

// What a download promises about its file when the machine fails, not only the process.
enum class Durability {
    // Renamed over its name from a whole temporary file of the size declared or listed: whole
    // or absent after the process crashes or is killed, since the page cache outlives the
    // process. A power loss or an OS crash may leave it short or empty: the caller checks its
    // size on use, or makes a batch durable with syncFolders before relying on it.
    Renamed,
    // Also whole or absent after a power loss: synced before the rename, its folder after.
    Synced,
};

// Writes the folder's own entries (names added, renamed, removed) to storage. False when the
// folder cannot be opened or synced.
bool syncFolderEntries(const QString &folder);

// Makes everything written on the file systems that hold the folders survive a power loss,
// then the entries of each folder: one syncfs per file system, one fsync per folder. False when
// a folder cannot be opened or a sync fails; the caller then must not rely on what it wrote.
bool syncFolders(const QStringList &folders);

} // namespace kivqbase

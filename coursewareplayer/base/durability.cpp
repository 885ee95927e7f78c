/*
 * Flushes folder entries, or whole file systems, through read-only descriptors opened on the
 * folders, as fsync and syncfs work on descriptors. In syncFolders() a failure is remembered while
 * the remaining folders are still synced.
 */
#include "durability.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivqbase {

namespace {

int openFolder(const QString &folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

bool syncFolderEntries(const QString &folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool syncFolders(const QStringList &folders)
{
    QSet<dev_t> synced;
    bool ok = true;
    for (const QString &folder : folders) {
        const int fd = openFolder(folder);
        struct stat status
        {
        };
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            ok = false;
        } else {
            // One file system sync covers the data of every file on it, however many there are.
            if (!synced.contains(status.st_dev)) {
                ok &= ::syncfs(fd) == 0;
                // Recorded even when syncfs failed: ok stays false, so another folder there need
                // not repeat it.
                synced.insert(status.st_dev);
            }
            ok &= ::fsync(fd) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return ok;
}

} // namespace kivqbase

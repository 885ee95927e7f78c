/*
 * Recognises a running client by comparing the target of its "/proc/<pid>/exe" link with this
 * process's own.
 */
#include "processinfo.h"

#include <QByteArray>

#include <unistd.h>

namespace {

QByteArray executableOf(const QByteArray &process)
{
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(QByteArray("/proc/" + process + "/exe").constData(),
                                      target.data(), static_cast<size_t>(target.size()));
    // readlink adds no terminator and cuts silently, so a result that fills all 4096 bytes may be
    // incomplete and counts as unreadable.
    if (length <= 0 || length >= target.size())
        return QByteArray();
    target.truncate(static_cast<int>(length));
    return target;
}

} // namespace

namespace Util {

bool ProcessInfo::isExistProcessByPID(quint64 pid)
{
    if (pid == 0)
        return false;
    static const QByteArray self = executableOf("self");
    // Without the empty check, two unreadable links would compare equal.
    return !self.isEmpty() && executableOf(QByteArray::number(pid)) == self;
}

quint64 ProcessInfo::getCurProcessPID()
{
    return static_cast<quint64>(::getpid());
}

} // namespace Util

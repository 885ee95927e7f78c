#pragma once

#include <QtGlobal>

namespace Util {

// Whether a client process still runs.
class ProcessInfo
{
public:
    // True only when the pid runs this same program: a pid that the system gave again to any
    // other program is no client.
    static bool isExistProcessByPID(quint64 pid);
    static quint64 getCurProcessPID();
};

} // namespace Util

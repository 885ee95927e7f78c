#pragma once

#include "taskrun.h"

namespace kivqbase {

// The result codes that cross the layers: the code of a task's failed(code, message) and the
// status of a reply besides the service's own. Callers, stored records and hosts see the
// numbers; code names them.
struct ResultCode
{
    enum Code : int {
        Success = 0,
        // The owner ended the task or request.
        Cancelled = kivcommon::TaskRun::Cancelled,
        // A local file or folder, a missing transport or an unreadable result stopped the task.
        LocalFailure = 2,
        // A download or upload failed on the network, with the network layer's error text.
        TransferFailure = 3,
        TimedOut = kivcommon::TaskRun::TimedOut,
        // A service reply that never came whole, or that cannot be read.
        NetworkError = 10002,
    };
};

} // namespace kivqbase

#pragma once

#include "corvane_sdk_export.h"

#include <QString>

namespace qcorvane {

// Prepares the courseware player library underneath, once per process and before the first
// facade: true when it is ready, also when it was; false when it cannot start (the next call
// tries again). path is handed on unchanged. GUI thread.
CORVANE_SDK_EXPORT bool Initialize(const QString &path);
// After the last facade is gone: shuts the courseware player library down.
CORVANE_SDK_EXPORT void UnInitialize();

} // namespace qcorvane

/*
 * Places the declarations of loggerclass.h in this namespace, with their export macro defined only
 * around it.
 */
#pragma once

#include "corvane_sdk_export.h"

#include <QString>

#include <memory>

namespace kivcommon {
class LogFile;
}

#define KIVCOMMON_LOGGER_EXPORT CORVANE_SDK_EXPORT
namespace qcorvane {
#include "loggerclass.h"
} // namespace qcorvane
#undef KIVCOMMON_LOGGER_EXPORT

/*
 * Declares the library's logger by including loggerclass.h within its namespace under its own
 * export macro.
 */
#pragma once

#include "kivplayer_sdk_export.h"

#include <QString>

#include <memory>

namespace kivcommon {
class LogFile;
}

#define KIVCOMMON_LOGGER_EXPORT KIVPLAYER_SDK_EXPORT
namespace kivqbase {
#include "loggerclass.h"
} // namespace kivqbase
#undef KIVCOMMON_LOGGER_EXPORT

#include "logger.h"

#include "logfile.h"

namespace qcorvane {
#include "loggerclass_impl.h"
} // namespace qcorvane

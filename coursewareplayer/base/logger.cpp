#include "logger.h"

#include "logfile.h"

namespace kivqbase {
#include "loggerclass_impl.h"
} // namespace kivqbase

/*
 * Implements both input source calls as trace lines only; the window id is ignored.
 */
#include "inputmethod.h"

#include "vntrace.h"

namespace Util {

void disableInputMethod(quintptr)
{
    VN_TRACE(2048, 16, 0, "%s keeps the input source", "disableInputMethod");
}

void enableInputMethod(quintptr)
{
    VN_TRACE(2048, 16, 0, "%s keeps the input source", "enableInputMethod");
}

} // namespace Util

#pragma once

#include <QtGlobal>

namespace Util {

// The pair the web login page calls while its password field has focus. This desktop keeps
// the input source as it is; each call leaves a trace line.
void disableInputMethod(quintptr windowId);
void enableInputMethod(quintptr windowId);

} // namespace Util

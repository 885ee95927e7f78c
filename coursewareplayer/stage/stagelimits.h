#pragma once

#include <QtGlobal>

namespace kivqplayer {

// The bounds the deployment settings put on what one courseware may make the stage do.
namespace stagelimits {

// A picture with more pixels than this is not decoded: "limits/picturePixels" (67108864,
// 8192 by 8192).
qint64 picturePixels();
// A text longer than this, in UTF-16 units, is cut before it is laid out:
// "limits/textChars" (65536).
int textChars();
// The trigger actions one event may set off, counting those of the triggers they set off in
// turn: "limits/triggerActions" (10000).
int triggerActions();

} // namespace stagelimits

} // namespace kivqplayer

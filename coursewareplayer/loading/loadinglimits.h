#pragma once

namespace kivqplayer {

// The waits of a load that the deployment settings bound, in milliseconds.
namespace loadinglimits {

// A file transfer that receives nothing for this long ends with 4 "Timeout":
// "resources/stallTimeoutMs" (20000).
int stallTimeoutMs();
// A media link that is neither prepared nor failed after this long ends with 96:
// "media/linkTimeoutMs" (20000).
int linkTimeoutMs();
// An online courseware whose first media are neither loaded nor failed after this long ends
// its open with 96: "media/firstMediumTimeoutMs" (20000).
int firstMediumTimeoutMs();

} // namespace loadinglimits

} // namespace kivqplayer

#pragma once

#include "scriptedreply.h"

namespace localschool {

// Replies of a server that goes for its client's memory.

// A 200 reply whose gzip body inflates to `inflatedMiB` MiB of zeros (at least 2) from about a
// thousandth of that on the wire, declared with "Content-Encoding: gzip".
ScriptedReply gzipBomb(qint64 inflatedMiB);

// A 200 reply whose body never ends: no length, the connection stays open, the bytes come as
// fast as the client reads them; chunked, in chunks that never reach the last one.
ScriptedReply endlessBody(bool chunked);

} // namespace localschool

#pragma once

#include <QString>

namespace kivqplayer {

// The local file of a resource: root/id.extension. Ids and extensions come from downloaded
// documents, so both may hold only A-Z, a-z, 0-9, "_" and "-" (the extension may be empty)
// and the cleaned path must stay inside the root; otherwise the result is a null string (the
// resource counts as absent) and one failure line naming the id is logged. Every file access
// by resource id goes through here.
QString resourceFilePath(const QString &rootDir, const QString &id, const QString &extension);

} // namespace kivqplayer

/*
 * Forwards start and shutdown to kivqplayer and returns its answer unchanged.
 */
#include "corvaneinitialize.h"

#include "initialize.h"

namespace qcorvane {

bool Initialize(const QString &path)
{
    return kivqplayer::Initialize(path);
}

void UnInitialize()
{
    kivqplayer::UnInitialize();
}

} // namespace qcorvane

/*
 * Passes the parent to QObject; loading is left to subclasses.
 */
#include "abstractpageloader.h"

namespace kivqplayer {

AbstractPageLoader::AbstractPageLoader(QObject *parent)
    : QObject(parent)
{
}

AbstractPageLoader::~AbstractPageLoader() = default;

} // namespace kivqplayer

/*
 * Queued connections may look argument types up by name, hence both spellings.
 */
#include "videoframe.h"

namespace kiv {

int VideoFrame::registerMetaType()
{
    qRegisterMetaType<VideoFrame>("VideoFrame");
    return qRegisterMetaType<VideoFrame>("kiv::VideoFrame");
}

} // namespace kiv

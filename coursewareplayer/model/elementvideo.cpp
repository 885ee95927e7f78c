/*
 * Ties a video to two resources, the medium in resId and the preview in snapshot, and adds both to
 * what the base class reports. The playback settings live in a PropertyVideo reached through
 * m_video, and a copy duplicates that object, so its settings can change independently.
 */
#include "elementvideo.h"

#include "propertyvideo.h"

namespace kiv {

ElementVideo::ElementVideo(int id, Element *parent)
    : Element(kType, id, parent)
    , m_video(Own(new PropertyVideo))
{
}

ElementVideo::ElementVideo(const ElementVideo &other)
    : Element(other)
    , resId(other.resId)
    , snapshot(other.snapshot)
    , duration(other.duration)
    , converted(other.converted)
    , m_video(Own(new PropertyVideo(*other.m_video)))
{
}

bool ElementVideo::IsResourceUsed(const std::string &resourceId) const
{
    return resourceId == resId || resourceId == snapshot || Element::IsResourceUsed(resourceId);
}

void ElementVideo::MapNewResource(const std::string &oldId, const std::string &newId)
{
    if (snapshot == oldId)
        snapshot = newId;
    // The base class gets the same pair of ids, so resources it tracks itself are remapped too.
    Element::MapNewResource(oldId, newId);
}

void ElementVideo::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    // Empty ids are left out, and the set merges the two when they are equal.
    if (!resId.empty())
        resources.insert(resId);
    if (!snapshot.empty())
        resources.insert(snapshot);
}

bool ElementVideo::IsAutoFlip() const
{
    return m_video->autoFlip;
}

void ElementVideo::SetAutoFlip(bool autoFlip)
{
    m_video->autoFlip = autoFlip;
}

bool ElementVideo::IsAutoPlay() const
{
    return m_video->autoPlay;
}

void ElementVideo::SetAutoPlay(bool autoPlay)
{
    m_video->autoPlay = autoPlay;
}

const std::string &ElementVideo::GetAutoPlayTime() const
{
    return m_video->autoPlayTime;
}

void ElementVideo::SetAutoPlayTime(const std::string &autoPlayTime)
{
    m_video->autoPlayTime = autoPlayTime;
}

} // namespace kiv

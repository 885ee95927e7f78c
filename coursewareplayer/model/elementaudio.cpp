/*
 * Keeps an audio element's resource id and duration on the element itself and its player mode and
 * page-flip flag in a property object, and adds the resource id to the base class's resource
 * queries.
 */
#include "elementaudio.h"

#include "propertyaudio.h"

namespace kiv {

ElementAudio::ElementAudio(int id, Element *parent)
    : Element(kType, id, parent)
    , m_audio(Own(new PropertyAudio))
{
}

// The copy gets its own PropertyAudio built from the other's; copying the m_audio pointer instead
// would make both elements change the same settings.
ElementAudio::ElementAudio(const ElementAudio &other)
    : Element(other)
    , resId(other.resId)
    , duration(other.duration)
    , m_audio(Own(new PropertyAudio(*other.m_audio)))
{
}

bool ElementAudio::IsResourceUsed(const std::string &resourceId) const
{
    return resourceId == resId || Element::IsResourceUsed(resourceId);
}

void ElementAudio::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (!resId.empty())
        resources.insert(resId);
}

AudioModeType ElementAudio::GetModeType() const
{
    return m_audio->modeType;
}

void ElementAudio::SetModeType(AudioModeType modeType)
{
    m_audio->modeType = modeType;
}

bool ElementAudio::IsAutoFlip() const
{
    return m_audio->autoFlip;
}

void ElementAudio::SetAutoFlip(bool autoFlip)
{
    m_audio->autoFlip = autoFlip;
}

} // namespace kiv

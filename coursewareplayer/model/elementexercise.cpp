/*
 * Adds the question's content audio and image to the base class's resource queries, each only
 * while its enabled flag is set. A disabled resource keeps its id but is left out, so enabling it
 * again brings it back.
 */
#include "elementexercise.h"

namespace kiv {

ElementExercise::ElementExercise(const std::string &typeName, int id, Element *parent)
    : Element(typeName, id, parent)
{
}

bool ElementExercise::IsResourceUsed(const std::string &resId) const
{
    return (m_contentAudioEnabled && m_contentAudioRes == resId)
        || (m_contentImageEnabled && m_contentImageRes == resId) || Element::IsResourceUsed(resId);
}

void ElementExercise::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    if (m_contentAudioEnabled && !m_contentAudioRes.empty())
        resources.insert(m_contentAudioRes);
    if (m_contentImageEnabled && !m_contentImageRes.empty())
        resources.insert(m_contentImageRes);
}

} // namespace kiv

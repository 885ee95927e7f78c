/*
 * Answers resource and text queries for one layer by passing them on to its triggers, element list
 * and exercise. Results are collected in the caller's set or vector, which is added to and not
 * emptied, so a page can gather all its layers in one pass.
 */
#include "layer.h"

#include "element.h"

namespace kiv {

// Only this constructor draws an exercise id; the defaulted copy constructor takes over the
// source's exercise.
Layer::Layer(int id)
    : Object(id, ObjectType::Layer)
    , m_exercise(DragDropExercise::GenUniqueId())
{
}

Layer::Layer(const Layer &other) = default;

Layer::~Layer() = default;

bool Layer::IsResourceUsed(const std::string &resId) const
{
    return GetTriggerList().IsResourceUsed(resId) || m_elements.IsResourceUsed(resId)
        || m_exercise.IsResourceUsed(resId);
}

void Layer::GetResourceList(std::set<std::string> &resources) const
{
    GetTriggerList().GetResourceList(resources);
    m_elements.GetResourceList(resources);
    m_exercise.GetResourceList(resources);
}

void Layer::MapNewResource(const std::string &oldId, const std::string &newId)
{
    m_elements.MapNewResource(oldId, newId);
}

void Layer::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    for (int i = 0; i < m_elements.GetElementCount(); ++i)
        m_elements.GetElementAt(i)->GetHtmlList(texts, alternate);
}

} // namespace kiv

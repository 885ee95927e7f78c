/*
 * Maps type names to factories and creates elements through them. The constructor fills the map
 * with the built-in kinds, and later registrations can add names but not replace a stored one.
 */
#include "elementfactorymanager.h"

#include "elementfactorytmpl.h"
#include "elementkinds.h"

#include <string_view>

namespace kiv {

namespace {

// The comma fold registers the kinds in the order listed, each through a factory made from its
// kType and constructor.
template<typename... Kinds> void RegisterKinds(ElementFactoryManager &registry)
{
    (registry.RegisterFactory(new ElementFactoryTmpl<Kinds>), ...);
}

} // namespace

ElementFactoryManager::ElementFactoryManager()
{
    RegisterKinds<ElementText, ElementAudio, ElementCircle, ElementCircleHint, ElementLineSegment,
                  ElementLine, ElementOneArrowLine, ElementOneSegmentLine, ElementPic, ElementRect,
                  ElementRectHint, ElementRoundRect, ElementRoundRectHint, ElementTable,
                  ElementTriangle, ElementTwoArrowLine, ElementTwoSegmentLine, ElementVideo,
                  ElementArc, ElementOneArrowArc, ElementTwoArrowArc, ElementArrow,
                  ElementBidirectionalArrow, ElementBracket, ElementStar, ElementGroup,
                  ElementDynamicPanel, ElementWhiteBoard, ElementChoiceExercise,
                  ElementBlankFillingExercise, ElementWidget, ElementSummaryControl,
                  ElementOralControl, ElementInputText, ElementRadioButton, ElementCheckBox>(*this);
}

// Defined here because the header only declares ElementFactory, and the map's unique_ptr needs the
// complete type to delete its factories.
ElementFactoryManager::~ElementFactoryManager() = default;

void ElementFactoryManager::RegisterFactory(ElementFactory *factory)
{
    if (!factory || !factory->GetTypeName())
        return;
    // Looking up a new name creates an empty slot, which the factory then fills. An occupied slot
    // is left alone, and the factory passed in is not deleted.
    std::unique_ptr<ElementFactory> &slot = m_factories[factory->GetTypeName()];
    if (!slot)
        slot.reset(factory);
}

void ElementFactoryManager::DeRegisterFactory(ElementFactory *factory)
{
    if (!factory || !factory->GetTypeName())
        return;
    const auto it = m_factories.find(factory->GetTypeName());
    if (it == m_factories.end())
        return;
    // A different object under the same name is the caller's and goes as well.
    if (it->second.get() != factory)
        delete factory;
    // Erasing the entry deletes the stored factory, so the pointer passed in is dangling after
    // this whether or not it was the stored one.
    m_factories.erase(it);
}

Element *ElementFactoryManager::CreateElement(const char *typeName, int id, Element *parent) const
{
    // Must come before the lookup, as building a string_view from a null pointer is undefined.
    if (!typeName)
        return nullptr;
    const auto it = m_factories.find(std::string_view(typeName));
    return it == m_factories.end() ? nullptr : it->second->Create(id, parent);
}

void ElementFactoryManager::DestroyElement(Element *element) const
{
    delete element;
}

std::vector<std::string> ElementFactoryManager::GetTypeNames() const
{
    std::vector<std::string> names;
    names.reserve(m_factories.size());
    for (const auto &entry : m_factories)
        names.push_back(entry.first);
    return names;
}

} // namespace kiv

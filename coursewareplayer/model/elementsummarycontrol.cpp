/*
 * Keeps the panel's settings in a property and its two content groups in owning pointers. The
 * groups are created without a parent and are not handed to Element, so each resource method goes
 * through both groups besides calling Element's version.
 */
#include "elementsummarycontrol.h"

#include "elementgroup.h"
#include "propertysummarycontrol.h"

namespace kiv {

namespace {

// Clone returns a plain Element pointer that the caller owns; the cast back relies on the clone of
// a group being a group.
std::unique_ptr<ElementGroup> CloneOf(const ElementGroup &group)
{
    return std::unique_ptr<ElementGroup>(static_cast<ElementGroup *>(group.Clone()));
}

} // namespace

ElementSummaryControl::ElementSummaryControl(int id, Element *parent)
    : Element(kType, id, parent)
    , m_summary(Own(new PropertySummaryControl))
    , m_unlearned(std::make_unique<ElementGroup>(2, nullptr))
    , m_learned(std::make_unique<ElementGroup>(1, nullptr))
{
}

ElementSummaryControl::ElementSummaryControl(const ElementSummaryControl &other)
    : Element(other)
    , m_summary(Own(new PropertySummaryControl(*other.m_summary)))
    , m_unlearned(CloneOf(*other.m_unlearned))
    , m_learned(CloneOf(*other.m_learned))
{
}

// Defaulted here because the header only declares ElementGroup, and unique_ptr needs the complete
// type to delete it.
ElementSummaryControl::~ElementSummaryControl() = default;

bool ElementSummaryControl::IsResourceUsed(const std::string &resId) const
{
    return Element::IsResourceUsed(resId) || m_unlearned->IsResourceUsed(resId)
        || m_learned->IsResourceUsed(resId);
}

void ElementSummaryControl::MapNewResource(const std::string &oldId, const std::string &newId)
{
    m_unlearned->MapNewResource(oldId, newId);
    m_learned->MapNewResource(oldId, newId);
    Element::MapNewResource(oldId, newId);
}

void ElementSummaryControl::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    m_unlearned->GetResourceList(resources);
    m_learned->GetResourceList(resources);
}

bool ElementSummaryControl::IsAccuracyVisible() const
{
    return m_summary->accuracyVisible;
}

void ElementSummaryControl::SetAccuracyVisible(bool visible)
{
    m_summary->accuracyVisible = visible;
}

} // namespace kiv

#pragma once

#include "element.h"

#include <memory>
#include <string>

namespace kiv {

class ElementGroup;
class PropertySummaryControl;

// The closing panel of a lesson, with one group shown when the lesson counts as learned and
// one when it does not. The groups belong to the control alone: they are not its children and
// keep the ids 1 (learned) and 2 (unlearned).
class ElementSummaryControl : public Element
{
public:
    static constexpr const char *kType = "summaryControl";

    ElementSummaryControl(int id, Element *parent);
    ElementSummaryControl(const ElementSummaryControl &other);
    ~ElementSummaryControl() override;

    bool IsResourceUsed(const std::string &resId) const override;
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementSummaryControl(*this); }

    bool IsAccuracyVisible() const;
    void SetAccuracyVisible(bool visible);
    ElementGroup *GetUnlearnedGroup() const { return m_unlearned.get(); }
    ElementGroup *GetLearnedGroup() const { return m_learned.get(); }

private:
    PropertySummaryControl *m_summary;
    std::unique_ptr<ElementGroup> m_unlearned;
    std::unique_ptr<ElementGroup> m_learned;
};

} // namespace kiv

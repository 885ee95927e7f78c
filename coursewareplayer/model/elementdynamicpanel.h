#pragma once

#include "element.h"
#include "paneldata.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv {

class PropertyBackgroundBorder;
class PropertyDynamicPanel;

// A framed box that shows one of several named panels, each a whole page of the courseware
// shared with the page store. A copy shares the pages of its panels.
class ElementDynamicPanel : public Element
{
public:
    static constexpr const char *kType = "dynamicPanel";

    ElementDynamicPanel(int id, Element *parent);
    ElementDynamicPanel(const ElementDynamicPanel &other);
    ~ElementDynamicPanel() override;

    // Also the snapshots and the pages of the panels. A panel page that holds this panel again
    // is visited once.
    bool IsResourceUsed(const std::string &resId) const override;
    void MapNewResource(const std::string &oldId, const std::string &newId) override;
    void GetResourceList(std::set<std::string> &resources) const override;
    Element *Clone() const override { return new ElementDynamicPanel(*this); }

    bool IsClosable() const;
    void SetClosable(bool closable);
    bool IsMovable() const;
    void SetMovable(bool movable);
    const std::string &GetBackgroundColor() const;
    void SetBackgroundColor(const std::string &color);
    const std::string &GetBorderColor() const;
    void SetBorderColor(const std::string &color);
    LineType GetBorderLineType() const;
    void SetBorderLineType(LineType lineType);
    int GetBorderThickness() const;
    void SetBorderThickness(int thickness);

    int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
    PanelData *GetPanelAt(int index) const;
    PanelData *GetPanel(const std::string &name) const;
    // The panel of that name, unchanged when it exists; otherwise a new panel with a reference
    // to the page.
    PanelData *AppendPanel(const std::string &name, const SharedPtr<Page> &page);
    void MoveUpPanel(int index);
    void MoveDownPanel(int index);
    void RemovePanel(int index);
    bool ContainsPage(int pageId) const;

private:
    PropertyDynamicPanel *m_panel;
    PropertyBackgroundBorder *m_frame;
    std::vector<std::unique_ptr<PanelData>> m_panels;
    // Set while the panel pages are visited, so that a page holding this panel ends the walk.
    mutable bool m_visiting = false;
};

} // namespace kiv

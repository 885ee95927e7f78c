/*
 * Manages an ordered list of uniquely named panels and carries resource queries and renames on
 * into their snapshots and pages. A page can contain the very element that shows it, so the three
 * resource walks share the m_visiting flag, which a Visit object sets on entry and clears on the
 * way out. The look of the box lives in two property objects that the plain accessors read and
 * write.
 */
#include "elementdynamicpanel.h"

#include "ownedlist_p.h"
#include "page.h"
#include "propertybackgroundborder.h"
#include "propertydynamicpanel.h"

#include <algorithm>
#include <utility>

namespace kiv {

namespace {

// Marks a dynamic panel as being walked for as long as it lives.
class Visit
{
public:
    // Reads the flag before setting it, so m_entered records whether this is the outermost walk.
    explicit Visit(bool &visiting)
        : m_visiting(visiting)
        , m_entered(!visiting)
    {
        m_visiting = true;
    }
    ~Visit()
    {
        // Only the outermost Visit clears the flag. If a nested one did so, the outer walk would
        // go on unguarded, and the next page holding this panel could recurse without end.
        if (m_entered)
            m_visiting = false;
    }
    Visit(const Visit &) = delete;
    Visit &operator=(const Visit &) = delete;
    // False when the panel was being walked already.
    bool Entered() const { return m_entered; }

private:
    bool &m_visiting;
    bool m_entered;
};

} // namespace

ElementDynamicPanel::ElementDynamicPanel(int id, Element *parent)
    : Element(kType, id, parent)
    , m_panel(Own(new PropertyDynamicPanel))
    , m_frame(Own(new PropertyBackgroundBorder))
{
}

// The property objects are duplicated so that the two elements can be styled apart. m_visiting is
// left out and starts false, so a copy made during a walk is not taken for one being walked.
ElementDynamicPanel::ElementDynamicPanel(const ElementDynamicPanel &other)
    : Element(other)
    , m_panel(Own(new PropertyDynamicPanel(*other.m_panel)))
    , m_frame(Own(new PropertyBackgroundBorder(*other.m_frame)))
    , m_panels(CopyItems(other.m_panels))
{
}

ElementDynamicPanel::~ElementDynamicPanel() = default;

bool ElementDynamicPanel::IsResourceUsed(const std::string &resId) const
{
    if (Element::IsResourceUsed(resId))
        return true;
    // The element's own resources are checked above, before the guard, so a nested call still
    // reports them. False here means only that this nested call found nothing; the outer walk goes
    // on with its remaining panels.
    const Visit visit(m_visiting);
    if (!visit.Entered())
        return false;
    return std::any_of(m_panels.begin(), m_panels.end(), [&resId](const auto &panel) {
        return panel->snapshot == resId
            || (panel->page && panel->page->IsResourceUsed(resId, false));
    });
}

void ElementDynamicPanel::MapNewResource(const std::string &oldId, const std::string &newId)
{
    // A nested call skips the panels, which the outer call is already handling, but still reaches
    // the base class call at the end.
    const Visit visit(m_visiting);
    if (visit.Entered()) {
        for (const auto &panel : m_panels) {
            if (panel->snapshot == oldId)
                panel->snapshot = newId;
            if (panel->page)
                panel->page->MapNewResource(oldId, newId);
        }
    }
    Element::MapNewResource(oldId, newId);
}

void ElementDynamicPanel::GetResourceList(std::set<std::string> &resources) const
{
    Element::GetResourceList(resources);
    // The guard must be a named local that lives to the end of the function; a temporary would
    // clear the flag before the loop starts.
    const Visit visit(m_visiting);
    if (!visit.Entered())
        return;
    for (const auto &panel : m_panels) {
        if (!panel->snapshot.empty())
            resources.insert(panel->snapshot);
        if (panel->page)
            panel->page->GetResourceList(resources);
    }
}

bool ElementDynamicPanel::IsClosable() const
{
    return m_panel->closable;
}

void ElementDynamicPanel::SetClosable(bool closable)
{
    m_panel->closable = closable;
}

bool ElementDynamicPanel::IsMovable() const
{
    return m_panel->movable;
}

void ElementDynamicPanel::SetMovable(bool movable)
{
    m_panel->movable = movable;
}

const std::string &ElementDynamicPanel::GetBackgroundColor() const
{
    return m_frame->backgroundColor;
}

void ElementDynamicPanel::SetBackgroundColor(const std::string &color)
{
    m_frame->backgroundColor = color;
}

const std::string &ElementDynamicPanel::GetBorderColor() const
{
    return m_frame->borderColor;
}

void ElementDynamicPanel::SetBorderColor(const std::string &color)
{
    m_frame->borderColor = color;
}

LineType ElementDynamicPanel::GetBorderLineType() const
{
    return m_frame->borderLineType;
}

void ElementDynamicPanel::SetBorderLineType(LineType lineType)
{
    m_frame->borderLineType = lineType;
}

int ElementDynamicPanel::GetBorderThickness() const
{
    return m_frame->borderThickness;
}

void ElementDynamicPanel::SetBorderThickness(int thickness)
{
    m_frame->borderThickness = thickness;
}

PanelData *ElementDynamicPanel::GetPanelAt(int index) const
{
    return ItemAt(m_panels, index);
}

PanelData *ElementDynamicPanel::GetPanel(const std::string &name) const
{
    const auto it = std::find_if(m_panels.begin(), m_panels.end(),
                                 [&name](const auto &panel) { return panel->name == name; });
    return it == m_panels.end() ? nullptr : it->get();
}

// Keeps names unique, which GetPanel relies on as it returns the first match. For an existing name
// the page argument is ignored, so a caller that wants another page must set it on the returned
// panel.
PanelData *ElementDynamicPanel::AppendPanel(const std::string &name, const SharedPtr<Page> &page)
{
    if (PanelData *existing = GetPanel(name))
        return existing;
    m_panels.push_back(std::make_unique<PanelData>(PanelData { name, page, std::string() }));
    return m_panels.back().get();
}

// Index 0 has nothing above it and is ignored, as is an index outside the list. Only the owning
// pointers change places, so PanelData pointers held by callers stay valid.
void ElementDynamicPanel::MoveUpPanel(int index)
{
    if (index >= 1 && index < GetPanelCount())
        std::swap(m_panels[static_cast<std::size_t>(index)],
                  m_panels[static_cast<std::size_t>(index - 1)]);
}

// The last panel stays where it is: with 3 panels, indexes 0 and 1 move and 2 does nothing.
void ElementDynamicPanel::MoveDownPanel(int index)
{
    if (index >= 0 && index < GetPanelCount() - 1)
        std::swap(m_panels[static_cast<std::size_t>(index)],
                  m_panels[static_cast<std::size_t>(index + 1)]);
}

void ElementDynamicPanel::RemovePanel(int index)
{
    RemoveItemAt(m_panels, index);
}

// Looks only at the pages the panels refer to directly, not at panels nested inside those pages,
// so it needs no Visit. Panels without a page are passed over.
bool ElementDynamicPanel::ContainsPage(int pageId) const
{
    return std::any_of(m_panels.begin(), m_panels.end(), [pageId](const auto &panel) {
        return panel->page && panel->page->id == pageId;
    });
}

} // namespace kiv

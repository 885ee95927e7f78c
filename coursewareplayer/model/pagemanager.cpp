/*
 * Keeps pages in a list of rising order numbers, with one index from id to page and another from
 * page to its order and filed id. Register is the only way in and fills all three. A page leaves
 * through OnPageRefEqualOne or ReleaseAll, and both take it out of the indexes before letting go
 * of it, since deleting a page can release handles to others and re-enter the store. Look-ups by
 * id go through Find and IndexOf on raw pointers, and take a handle only for the result.
 */
#include "pagemanager.h"

#include "elementdynamicpanel.h"
#include "idcounter_p.h"
#include "layer.h"
#include "page.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kiv {

struct PageManager::Anchor
{
    PageManager *store;
};

namespace {

IdCounter &PageIds()
{
    // One counter serves all stores in the process, so ids generated for different stores come
    // from the same sequence.
    static IdCounter s_counter;
    return s_counter;
}

void CollectPanels(const Element &element, std::vector<PanelData *> &panels)
{
    // Every panel carries its kind's name; a cast that fails costs far more than the compare.
    const auto *panel = element.GetTypeName() == ElementDynamicPanel::kType
        ? dynamic_cast<const ElementDynamicPanel *>(&element)
        : nullptr;
    if (panel) {
        for (int i = 0; i < panel->GetPanelCount(); ++i)
            panels.push_back(panel->GetPanelAt(i));
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        CollectPanels(*element.GetChildAt(i), panels);
}

// Finds panels at any nesting depth but does not enter the pages they show. The pointers are
// borrowed and last only as long as the page's elements.
std::vector<PanelData *> PanelsOf(const Page &page)
{
    std::vector<PanelData *> panels;
    for (int l = 0; l < page.GetLayerCount(); ++l) {
        const ElementList &elements = page.GetLayerAt(l)->GetElementList();
        for (int e = 0; e < elements.GetElementCount(); ++e)
            CollectPanels(*elements.GetElementAt(e), panels);
    }
    return panels;
}

} // namespace

PageManager::PageManager(ElementFactoryManager *factories)
    : m_factories(factories)
    , m_anchor(std::make_shared<Anchor>(Anchor { this }))
{
}

PageManager::~PageManager()
{
    ReleaseAll();
    // Callbacks of handles that outlive the store read this pointer; m_clearing cannot silence
    // them, as ReleaseAll has already reset it.
    m_anchor->store = nullptr;
}

void PageManager::Clear()
{
    ReleaseAll();
}

void PageManager::ReleaseAll()
{
    m_clearing = true;
    // Has to come before the swap, because it walks the pages still in the list.
    BreakPanelCycles();
    // The pages die from a local list, after the indexes are emptied, so a look-up made while one
    // is being deleted finds nothing rather than a dying page.
    std::vector<Entry> pages;
    pages.swap(m_pages);
    m_byId.clear();
    m_byPage.clear();
    pages.clear();
    m_clearing = false;
}

// A page whose panel shows the page itself, or pages whose panels show each other, hold each
// other's counts above zero for ever. Pages that a handle outside the store and its panels
// reaches, directly or through panels, are kept; the others' panels let go of their pages.
void PageManager::BreakPanelCycles()
{
    std::unordered_map<const Page *, std::vector<PanelData *>> panels;
    std::unordered_map<const Page *, std::uint32_t> panelHolds;
    panels.reserve(m_pages.size());
    panelHolds.reserve(m_pages.size());
    for (const Entry &stored : m_pages) {
        const SharedPtr<Page> &entry = stored.page;
        if (!entry)
            continue;
        std::vector<PanelData *> &own = panels[entry.Get()] = PanelsOf(*entry);
        for (const PanelData *panel : own)
            ++panelHolds[panel->page.Get()];
    }

    std::vector<const Page *> reached;
    for (const Entry &stored : m_pages) {
        const SharedPtr<Page> &entry = stored.page;
        // The 1 is the store's own handle. A page shown only by its own panel has a count of 2
        // against 1 + 1 and is not reached; one more handle outside makes it 3, and the page is
        // kept.
        if (entry && entry.UseCount() > 1 + panelHolds[entry.Get()])
            reached.push_back(entry.Get());
    }
    std::unordered_set<const Page *> kept(reached.begin(), reached.end());
    while (!reached.empty()) {
        const Page *page = reached.back();
        reached.pop_back();
        for (const PanelData *panel : panels[page]) {
            if (panel->page && kept.insert(panel->page.Get()).second)
                reached.push_back(panel->page.Get());
        }
    }

    for (auto &[page, own] : panels) {
        if (kept.count(page))
            continue;
        // The list still holds its handle to each stored page here, so untying panels does not
        // delete the stored pages whose panels are being walked.
        for (PanelData *panel : own)
            panel->page.Reset();
    }
}

Page *PageManager::Find(int pageId) const
{
    Page *found = nullptr;
    const auto filed = m_byId.equal_range(pageId);
    for (auto it = filed.first; it != filed.second; ++it) {
        // A page renamed behind the store's back has that id no more.
        if (it->second->id != pageId)
            continue;
        // When several pages share an id, the earliest stored one wins; the multimap promises no
        // such order itself.
        if (!found || m_byPage.at(it->second).order < m_byPage.at(found).order)
            found = it->second;
    }
    return found;
}

SharedPtr<Page> PageManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return SharedPtr<Page>();
    return m_pages[static_cast<std::size_t>(index)].page;
}

Page *PageManager::GetPageAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].page.Get();
}

SharedPtr<Page> PageManager::GetById(int pageId) const
{
    // An unknown id passes through as null, then as index -1, and ends as an empty handle.
    return GetAt(IndexOf(Find(pageId)));
}

bool PageManager::Exist(int pageId) const
{
    return Find(pageId) != nullptr;
}

int PageManager::IndexOf(const Page *page) const
{
    const auto indexed = m_byPage.find(page);
    if (indexed == m_byPage.end())
        return -1;
    // Orders have gaps once pages are dropped: with orders 0, 2 and 5 in the list, the page of
    // order 5 is at index 2.
    const auto it = std::lower_bound(
        m_pages.begin(), m_pages.end(), indexed->second.order,
        [](const Entry &entry, std::uint64_t order) { return entry.order < order; });
    return static_cast<int>(it - m_pages.begin());
}

SharedPtr<Page> PageManager::NewPage(int pageId)
{
    if (pageId != 0) {
        if (Page *existing = Find(pageId))
            return GetAt(IndexOf(existing));
    } else {
        pageId = GenNewId();
    }
    return Register(new Page(pageId));
}

SharedPtr<Page> PageManager::NewPage(const Page *page)
{
    if (!page || Find(page->id))
        return SharedPtr<Page>();
    return Register(page->Clone());
}

SharedPtr<Page> PageManager::CopyPage(int sourcePageId, int newPageId)
{
    if (newPageId != 0 && Find(newPageId))
        return SharedPtr<Page>();
    const Page *source = Find(sourcePageId);
    if (!source)
        return SharedPtr<Page>();
    Page *copy = source->Clone();
    // The clone's id has to be settled before Register, which files the page under the id it has
    // at that moment.
    copy->id = newPageId != 0 ? newPageId : GenNewId();
    copy->GetTriggerList().SetOwnerId(copy->id);
    return Register(copy);
}

void PageManager::PageIdChanged(const Page *page)
{
    const auto indexed = m_byPage.find(page);
    if (indexed == m_byPage.end() || indexed->second.id == page->id)
        return;
    // Only this page's filing goes, as another page may share the old id. A page filed under 3
    // whose id is now 7 moves from 3 to 7.
    UnfileId(page, indexed->second.id);
    indexed->second.id = page->id;
    m_byId.emplace(page->id, const_cast<Page *>(page));
}

int PageManager::GenNewId() const
{
    IdCounter &counter = PageIds();
    counter.Next();
    while (Find(counter.Value()))
        counter.Next();
    return counter.Value();
}

PageManager *PageManager::Clone() const
{
    auto *clone = new PageManager(m_factories);
    // The handle Register returns is discarded at once, which would leave the store as sole holder
    // and drop each new clone if auto-release were on.
    clone->m_autoRelease = false;
    clone->m_pages.reserve(m_pages.size());
    for (const Entry &entry : m_pages) {
        if (entry.page)
            clone->Register(entry.page->Clone());
    }
    clone->m_autoRelease = true;
    return clone;
}

// Takes the page over. While auto-release is on, the caller must keep the returned handle or
// another one, or the page is dropped again.
SharedPtr<Page> PageManager::Register(Page *page)
{
    // The callback holds the anchor rather than the store, so it can still run after the store is
    // gone.
    const std::shared_ptr<Anchor> anchor = m_anchor;
    SharedPtr<Page> handle(
        page,
        [anchor](Page *released) {
            if (anchor->store)
                anchor->store->OnPageRefEqualOne(released);
        },
        &PageManager::DeletePage);
    // Numbers are not reused, even after Clear, which keeps the list sorted for IndexOf.
    const std::uint64_t order = m_nextOrder++;
    m_pages.push_back(Entry { handle, order });
    m_byPage.emplace(page, Indexed { order, page->id });
    m_byId.emplace(page->id, page);
    return handle;
}

void PageManager::UnfileId(const Page *page, int id)
{
    const auto filed = m_byId.equal_range(id);
    for (auto it = filed.first; it != filed.second; ++it) {
        if (it->second == page) {
            m_byId.erase(it);
            return;
        }
    }
}

void PageManager::Unindex(const Page *page)
{
    const auto indexed = m_byPage.find(page);
    if (indexed == m_byPage.end())
        return;
    UnfileId(page, indexed->second.id);
    m_byPage.erase(indexed);
}

void PageManager::OnPageRefEqualOne(Page *page)
{
    // A call ignored here is not made up for later: turning auto-release back on does not by
    // itself drop pages that only the store holds.
    if (m_clearing || !m_autoRelease)
        return;
    const int index = IndexOf(page);
    if (index >= 0) {
        // Out of the list and the index first: deleting the page may release handles to
        // other pages and come back here.
        Unindex(page);
        SharedPtr<Page> dropped = std::move(m_pages[static_cast<std::size_t>(index)].page);
        dropped.Reset();
    }
    // Sweeps by emptiness instead of erasing at the index, because nested calls during the reset
    // may have shifted or already removed entries.
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                 [](const Entry &entry) { return !entry.page; }),
                  m_pages.end());
}

void PageManager::DeletePage(Page *page)
{
    delete page;
}

} // namespace kiv

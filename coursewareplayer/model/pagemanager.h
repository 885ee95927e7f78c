#pragma once

#include "sharedptr.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kiv {

class ElementFactoryManager;
class Page;

// The store of all pages of a courseware, in creation order. Every page it registers carries
// the store's callbacks, so that while auto-release is on a page that only the store still
// holds is dropped as soon as the last other handle to it goes. The store's own look-ups take
// no temporary handles, so asking the store about a page never deletes it; handles that the
// store hands out follow the drop rule when the caller releases them.
//
// Look-ups by id and by page go through an index kept with the list, so they do not grow with
// the number of pages. The index knows a page by the id it had when it was stored: a caller
// that gives a stored page another id tells the store (PageIdChanged); until then the page is
// found by neither id.
class PageManager
{
public:
    explicit PageManager(ElementFactoryManager *factories);
    PageManager(const PageManager &) = delete;
    PageManager &operator=(const PageManager &) = delete;
    // Releases every entry; pages that outside handles still hold live on until those go.
    // Pages that only the store and each other's dynamic panels hold are deleted too; pages
    // an outside handle reaches keep their panels, so their holder unties any cycle.
    ~PageManager();

    ElementFactoryManager *GetElementFactoryManager() const { return m_factories; }
    bool IsAutoRelease() const { return m_autoRelease; }
    void SetAutoRelease(bool autoRelease) { m_autoRelease = autoRelease; }

    void Clear();
    int GetCount() const { return static_cast<int>(m_pages.size()); }
    // A copy of the store's handle; empty when out of range.
    SharedPtr<Page> GetAt(int index) const;
    // The page at the index without taking a handle, so walking the store by index never
    // drops a page; null when out of range.
    Page *GetPageAt(int index) const;
    // A copy of the store's handle of the first page with the id; empty when there is none.
    SharedPtr<Page> GetById(int pageId) const;
    bool Exist(int pageId) const;
    int IndexOf(const Page *page) const;
    // The stored page with the id; otherwise a new page with that id (a generated one for 0).
    SharedPtr<Page> NewPage(int pageId);
    // A stored clone of the page, which stays the caller's; empty for null or a taken id.
    SharedPtr<Page> NewPage(const Page *page);
    // A stored clone of the source page with the new id (generated for 0) and the same layer and
    // element ids; empty when the new id is taken or the source is absent.
    SharedPtr<Page> CopyPage(int sourcePageId, int newPageId);
    // The next value of the process-wide page-id counter that no page of this store has.
    int GenNewId() const;
    // The page's id was changed while it was stored: look-ups find it by its new id. Nothing
    // for a page this store does not hold.
    void PageIdChanged(const Page *page);
    // A new store with clones of every page, same ids; the caller owns it.
    PageManager *Clone() const;

    // The callback installed on every page: drops a page that only the store holds.
    void OnPageRefEqualOne(Page *page);
    // The deleter installed on every page.
    static void DeletePage(Page *page);

private:
    struct Anchor;
    // A place in the list: entries are only appended or removed, so the orders of the list's
    // entries rise, and a page's position is found by searching its order.
    struct Entry
    {
        SharedPtr<Page> page;
        std::uint64_t order;
    };
    struct Indexed
    {
        std::uint64_t order;
        int id; // the id the page is filed under
    };

    Page *Find(int pageId) const;
    SharedPtr<Page> Register(Page *page);
    // Out of the index; the entry stays until it is erased.
    void Unindex(const Page *page);
    void UnfileId(const Page *page, int id);
    void ReleaseAll();
    void BreakPanelCycles();

    ElementFactoryManager *m_factories;
    std::vector<Entry> m_pages;
    std::unordered_multimap<int, Page *> m_byId; // renames may give two pages one id
    std::unordered_map<const Page *, Indexed> m_byPage;
    std::uint64_t m_nextOrder = 0;
    bool m_clearing = false;
    bool m_autoRelease = true;
    // Lets handles that outlive the store tell that it is gone.
    std::shared_ptr<Anchor> m_anchor;
};

} // namespace kiv

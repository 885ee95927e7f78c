#include "pagemanager.h"

#include "idcounter_p.h"
#include "page.h"

#include <algorithm>

namespace kiv {

struct PageManager::Anchor
{
    PageManager *store;
};

namespace {

IdCounter &PageIds()
{
    static IdCounter s_counter;
    return s_counter;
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
    m_anchor->store = nullptr;
}

void PageManager::Clear()
{
    ReleaseAll();
}

void PageManager::ReleaseAll()
{
    m_clearing = true;
    std::vector<SharedPtr<Page>> pages;
    pages.swap(m_pages);
    pages.clear();
    m_clearing = false;
}

Page *PageManager::Find(int pageId) const
{
    const auto it
        = std::find_if(m_pages.begin(), m_pages.end(), [pageId](const SharedPtr<Page> &entry) {
              return entry && entry->id == pageId;
          });
    return it == m_pages.end() ? nullptr : it->Get();
}

SharedPtr<Page> PageManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return SharedPtr<Page>();
    return m_pages[static_cast<std::size_t>(index)];
}

Page *PageManager::GetPageAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].Get();
}

SharedPtr<Page> PageManager::GetById(int pageId) const
{
    return GetAt(IndexOf(Find(pageId)));
}

bool PageManager::Exist(int pageId) const
{
    return Find(pageId) != nullptr;
}

int PageManager::IndexOf(const Page *page) const
{
    if (!page)
        return -1;
    const auto it
        = std::find_if(m_pages.begin(), m_pages.end(),
                       [page](const SharedPtr<Page> &entry) { return entry.Get() == page; });
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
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
    copy->id = newPageId != 0 ? newPageId : GenNewId();
    copy->GetTriggerList().SetOwnerId(copy->id);
    return Register(copy);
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
    clone->m_autoRelease = false;
    for (const SharedPtr<Page> &entry : m_pages) {
        if (entry)
            clone->Register(entry->Clone());
    }
    clone->m_autoRelease = true;
    return clone;
}

SharedPtr<Page> PageManager::Register(Page *page)
{
    const std::shared_ptr<Anchor> anchor = m_anchor;
    SharedPtr<Page> handle(
        page,
        [anchor](Page *released) {
            if (anchor->store)
                anchor->store->OnPageRefEqualOne(released);
        },
        &PageManager::DeletePage);
    m_pages.push_back(handle);
    return handle;
}

void PageManager::OnPageRefEqualOne(Page *page)
{
    if (m_clearing || !m_autoRelease)
        return;
    const int index = IndexOf(page);
    if (index >= 0) {
        // Out of the list first: deleting the page may release handles to other pages and
        // come back here.
        SharedPtr<Page> dropped = std::move(m_pages[static_cast<std::size_t>(index)]);
        dropped.Reset();
    }
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                 [](const SharedPtr<Page> &entry) { return !entry; }),
                  m_pages.end());
}

void PageManager::DeletePage(Page *page)
{
    delete page;
}

} // namespace kiv

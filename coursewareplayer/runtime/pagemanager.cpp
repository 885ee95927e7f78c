/*
 * Mirrors the document's page store as a list of runtime pages. Construction wraps the pages
 * already in the store, and newPage adds to the store first and wraps the result, so lookups and
 * the score total need only the runtime list.
 */
#include "pagemanager.h"

#include "courseware.h"
#include "page.h"

#include "model/elementfactorymanager.h"
#include "model/page.h"
#include "model/pagemanager.h"

namespace kivqplayer {

PageManager::PageManager(Courseware *courseware)
    : m_courseware(courseware)
    , m_store(courseware->pageManager())
{
    initFromValue();
}

PageManager::~PageManager()
{
    clear();
}

// Appends without clearing, so calling it again without deletePages first would list the
// document's pages twice.
void PageManager::initFromValue()
{
    for (int i = 0; i < m_store->GetCount(); ++i)
        appendFromPageValue(m_store->GetAt(i));
}

Page *PageManager::appendFromPageValue(const kiv::SharedPtr<kiv::Page> &page)
{
    if (!page)
        return nullptr;
    auto *runtime = new Page(page, m_courseware);
    m_pages.append(runtime);
    return runtime;
}

Page *PageManager::newPage()
{
    kiv::SharedPtr<kiv::Page> page = m_store->NewPage(0);
    if (!page)
        return nullptr;
    // The layer is added before the page is wrapped, so the Page constructor receives a document
    // page that already has it.
    page->NewLayer(-1, 0);
    return appendFromPageValue(page);
}

Page *PageManager::at(int index) const
{
    return m_pages.value(index, nullptr);
}

Page *PageManager::pageById(int pageId) const
{
    if (pageId == 0)
        return nullptr;
    for (Page *page : m_pages) {
        if (page->id() == pageId)
            return page;
    }
    return nullptr;
}

void PageManager::clear()
{
    deletePages();
    // Comes last because the runtime pages hold handles to the document pages being dropped.
    m_store->Clear();
}

void PageManager::deletePages()
{
    // The list is emptied before the deletes, so code run by a page's destructor cannot reach a
    // deleted page through this store.
    const QList<Page *> pages = std::exchange(m_pages, {});
    qDeleteAll(pages);
}

WidgetScore PageManager::totalWidgetScore() const
{
    WidgetScore sum;
    for (const Page *page : m_pages) {
        sum += page->widgetTotalScore();
    }
    return sum;
}

kiv::ElementFactoryManager &PageManager::elementFactoryManager()
{
    static kiv::ElementFactoryManager factories;
    return factories;
}

} // namespace kivqplayer

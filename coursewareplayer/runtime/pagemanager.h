#pragma once

#include "widgetscore.h"

#include "model/sharedptr.h"

#include <QList>

namespace kiv {
class ElementFactoryManager;
class Page;
class PageManager;
} // namespace kiv

namespace kivqplayer {

class Courseware;
class Page;

// The store of the runtime pages: one per document page, created and deleted only here.
class PageManager
{
public:
    // Builds a runtime page for every document page of the courseware's model.
    explicit PageManager(Courseware *courseware);
    PageManager(const PageManager &) = delete;
    PageManager &operator=(const PageManager &) = delete;
    ~PageManager();

    void initFromValue();
    Page *appendFromPageValue(const kiv::SharedPtr<kiv::Page> &page);
    // A new document page with one layer and its runtime page; null when the model makes none.
    Page *newPage();
    int count() const { return m_pages.size(); }
    // Null out of range.
    Page *at(int index) const;
    // Null for 0 or an id no page has.
    Page *pageById(int pageId) const;
    // Deletes every runtime page, then empties the document's page store.
    void clear();
    // Deletes every runtime page, releasing their handles; the document's store stays.
    void deletePages();
    WidgetScore totalWidgetScore() const;

    // The process-wide element factory registry, made on first use.
    static kiv::ElementFactoryManager &elementFactoryManager();

private:
    Courseware *m_courseware;
    kiv::PageManager *m_store;
    QList<Page *> m_pages;
};

} // namespace kivqplayer

#pragma once

#include "runtime/abstractpageloader.h"
#include "runtime/page.h"

#include <QList>
#include <QPair>
#include <QSet>

// A page loader that answers "ready" for the pages the test names and "not ready" for the
// others, until the test sends loaded() itself.
class ScriptedPageLoader : public kivqplayer::AbstractPageLoader
{
    Q_OBJECT

public:
    bool load(kivqplayer::Page *page, bool current) override
    {
        requests.append({ page ? page->id() : 0, current });
        if (!page || !ready.contains(page->id()))
            return false;
        page->setLoadState(1);
        return true;
    }
    void cancelAll() override { ++cancels; }

    // The resources of the page have arrived.
    void finish(kivqplayer::Page *page)
    {
        ready.insert(page->id());
        page->setLoadState(1);
        emit loaded(page);
    }

    QSet<int> ready;
    QList<QPair<int, bool>> requests;
    int cancels = 0;
};

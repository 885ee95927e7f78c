#pragma once

#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"

// Dynamic panels hold the pages they show, so outside text can make pages hold each other (a
// panel showing its own page, or two pages showing each other) and the store never frees them.
// The model does not break such cycles yet; the fuzz targets break them before the pages go,
// so that the leak checker still watches everything else.
inline void BreakPanelCycles(kiv::PageManager &pages)
{
    // Pages whose last panel goes must stay in the store while it is walked.
    pages.SetAutoRelease(false);
    for (int i = 0; i < pages.GetCount(); ++i) {
        kiv::Page &page = *pages.GetPageAt(i);
        while (page.GetLayerCount() > 0)
            page.RemoveLayer(page.GetLayerAt(0));
    }
}

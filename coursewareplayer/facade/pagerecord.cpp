/*
 * Copies a page's recorded state into a record and back, handing the layers to layer records found
 * by id. A layer without a record stays as it is, and a record without its layer is ignored.
 */
#include "pagerecord.h"

#include "runtime/layer.h"
#include "runtime/page.h"

namespace kivqplayer {

PageRecord::PageRecord(int id)
    : id(id)
{
}

PageRecord::PageRecord(const Page &page)
    : id(page.id())
    , prohibitSkip(page.currentProhibitSkip())
    , answered(page.answered)
{
    for (const Layer *layer : page.layers())
        layers[layer->id()] = std::make_unique<LayerRecord>(*layer);
}

void PageRecord::apply(Page &page) const
{
    for (Layer *layer : page.layers()) {
        const auto found = layers.find(layer->id());
        if (found != layers.end())
            found->second->apply(*layer);
    }
    page.setCurrentProhibitSkip(prohibitSkip);
    page.answered = answered;
}

} // namespace kivqplayer

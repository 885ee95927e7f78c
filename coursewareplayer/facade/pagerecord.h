#pragma once

#include "layerrecord.h"

#include <map>
#include <memory>

namespace kivqplayer {

class Page;

// What the learning records keep of one page: its skip restriction, its answered flag and a
// record of each layer.
class PageRecord
{
public:
    explicit PageRecord(int id);
    explicit PageRecord(const Page &page);
    PageRecord(const PageRecord &) = delete;
    PageRecord &operator=(const PageRecord &) = delete;

    // The layers, then the skip restriction, which wins over what the layers set, then the
    // answered flag.
    void apply(Page &page) const;

    int id;
    std::map<int, std::unique_ptr<LayerRecord>> layers;
    bool prohibitSkip = false;
    bool answered = false;
};

} // namespace kivqplayer

#pragma once

#include "sharedptr.h"

#include <cstdint>

namespace kiv {

class Page;

// A shared page placed on a story's time line; holding it keeps the page in the page store.
struct PageRef
{
    Page *GetPage() const { return page.Get(); }

    SharedPtr<Page> page;
    std::int64_t startTime = -1;
    std::int64_t endTime = -1;
    // A value the runtime carries with the reference; 0 unless it sets one.
    std::int64_t extra = 0;
};

} // namespace kiv

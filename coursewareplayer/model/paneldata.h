#pragma once

#include "sharedptr.h"

#include <string>

namespace kiv {

class Page;

// One panel of a dynamic panel: a named page of the courseware, held for as long as the
// panel lives.
struct PanelData
{
    // The name of the panel state, unique within the dynamic panel.
    std::string name;
    SharedPtr<Page> page;
    // A preview image of the panel.
    std::string snapshot;
};

} // namespace kiv

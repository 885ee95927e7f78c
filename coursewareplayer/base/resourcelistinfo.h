#pragma once

#include <QString>

namespace kivqbase {

// Where a courseware's offline resource list lies.
struct ResourceListInfo
{
    QString resourceUri;
    int totalSize = 0;
};

} // namespace kivqbase

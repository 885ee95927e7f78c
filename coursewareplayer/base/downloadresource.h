#pragma once

#include <QString>

namespace kivqbase {

// One item of a list download.
struct DownloadResource
{
    QString url;
    // A relative name inside the task's folder; the download refuses any other.
    QString target;
    // Carried with the item for its owner; the download does not read it.
    int flag = 0;
    // In bytes; 0 when not known.
    qint64 size = 0;
};

} // namespace kivqbase

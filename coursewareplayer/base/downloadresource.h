#pragma once

#include <QString>

namespace kivqbase {

// One item of a list download.
struct DownloadResource
{
    QString url;
    // A name inside the task's folder, or an absolute path that lies in it; the download
    // refuses any other.
    QString target;
    // Carried with the item for its owner; the download does not read it.
    int flag = 0;
    // In bytes; 0 when not known.
    qint64 size = 0;
};

} // namespace kivqbase

#pragma once

#include "toast.h"

namespace qcorvane {

// "Added to list" for three seconds, with a link to the download tab.
class ClassAddToDownloadListToast : public Toast
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassAddToDownloadListToast)

public:
    explicit ClassAddToDownloadListToast(QWidget *parent);

signals:
    void viewDownloadsRequested();
};

} // namespace qcorvane

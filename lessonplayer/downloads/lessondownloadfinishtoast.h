#pragma once

#include "toast.h"

namespace qcorvane {

// "Download finished", over the window for three seconds once nothing waits or downloads.
class LessonDownloadFinishToast : public Toast
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloadFinishToast)

public:
    explicit LessonDownloadFinishToast(QWidget *parent);
};

} // namespace qcorvane

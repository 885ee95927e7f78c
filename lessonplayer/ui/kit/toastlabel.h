#pragma once

#include "showtoast.h"

namespace qcorvane {

// A transient text over a window; unlike the player library's toast, it wraps its text.
class ToastLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastLabel)

public:
    using QLabel::QLabel;

    static void showMessage(const QString &text, QWidget *window, int msecs,
                            const QString &objectName = QString())
    {
        kivcommon::showToast<ToastLabel>(text, window, msecs, objectName, true);
    }
};

} // namespace qcorvane

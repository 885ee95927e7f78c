#pragma once

#include "showtoast.h"

namespace kivqbase {

// A transient text over a window, on one line.
class ToastLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastLabel)

public:
    using QLabel::QLabel;

    // kivcommon::showToast, without wrapping the text.
    static void showMessage(const QString &text, QWidget *window, int msecs,
                            const QString &objectName = QString())
    {
        kivcommon::showToast<ToastLabel>(text, window, msecs, objectName, false);
    }
};

} // namespace kivqbase

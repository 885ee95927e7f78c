#pragma once

#include <QLabel>

namespace qcorvane {

// A transient text over a window.
class ToastLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(ToastLabel)

public:
    explicit ToastLabel(const QString &text, QWidget *parent = nullptr);

    // Shows text wrapped to at most 640 pixels, centred in the contents of window (the active
    // window when null; nothing without one), raised, and closes and deletes it after msecs.
    // A non-empty objectName names it for the style sheet.
    static void showMessage(const QString &text, QWidget *window, int msecs,
                            const QString &objectName = QString());
};

} // namespace qcorvane

/*
 * Shows a short-lived text centred over a window: the label is made as a child of that window, and
 * a timer closes and so deletes it.
 */
#include "toastlabel.h"

#include <QApplication>
#include <QTimer>

namespace kivqbase {

namespace {

constexpr int kMaxWidth = 640;

} // namespace

ToastLabel::ToastLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void ToastLabel::showMessage(const QString &text, QWidget *window, int msecs,
                             const QString &objectName)
{
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    auto *toast = new ToastLabel(text, window);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setWordWrap(false);
    toast->setMaximumWidth(kMaxWidth);
    if (!objectName.isEmpty())
        toast->setObjectName(objectName);
    // The size must be settled before centring: a 200 by 40 toast around centre (400, 300) goes to
    // (300, 280).
    toast->adjustSize();
    const QPoint centre = window->contentsRect().center();
    toast->move(centre.x() - toast->width() / 2, centre.y() - toast->height() / 2);
    toast->show();
    toast->raise();
    // With the toast as context, the timer does nothing if the window has already deleted it.
    QTimer::singleShot(msecs, toast, &QWidget::close);
}

} // namespace kivqbase

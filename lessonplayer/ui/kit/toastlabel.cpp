/*
 * Shows a text centred over a window for a set time; showMessage makes the label, and closing it
 * also deletes it.
 */
#include "toastlabel.h"

#include <QApplication>
#include <QTimer>

namespace qcorvane {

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
    // With neither a given nor an active window, nothing is shown.
    if (!window)
        return;
    auto *toast = new ToastLabel(text, window);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setWordWrap(true);
    toast->setMaximumWidth(kMaxWidth);
    if (!objectName.isEmpty())
        toast->setObjectName(objectName);
    // Sized before it is placed, since the centring uses the width: in contents from 0 to 799, a
    // label 200 wide goes to 399 - 100 = 299.
    toast->adjustSize();
    const QRect contents = window->contentsRect();
    toast->move((contents.left() + contents.right()) / 2 - toast->width() / 2,
                (contents.top() + contents.bottom()) / 2 - toast->height() / 2);
    toast->show();
    toast->raise();
    QTimer::singleShot(msecs, toast, &QWidget::close);
}

} // namespace qcorvane

/*
 * Deletes itself after a set time and, as an event filter, recentres itself when a watched widget
 * is resized.
 */
#include "toast.h"

#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace qcorvane {

namespace {

// Halves go up, also below 0.
int centred(int outer, int inner)
{
    return int(std::floor((outer - inner) * 0.5 + 0.5));
}

} // namespace

Toast::Toast(int msecs, QWidget *parent)
    : QFrame(parent)
{
    // With the toast as context, the call lapses if the toast is destroyed earlier.
    QTimer::singleShot(msecs, this, &QObject::deleteLater);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        move(centred(size.width(), width()), centred(size.height(), height()));
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace qcorvane

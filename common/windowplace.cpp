/*
 * Bounds width and height separately, so one side can shrink while the other keeps its wanted
 * length: a free area of 1920 x 1040 allows at most 1804 x 936.
 */
#include "windowplace.h"

namespace kivcommon {

QRect windowPlace(const QSize &wanted, const QRect &free)
{
    const QSize room(free.width() * 94 / 100, free.height() * 9 / 10);
    const QSize size = wanted.boundedTo(room);
    return QRect(QPoint(free.x() + (free.width() - size.width()) / 2,
                        free.y() + (free.height() - size.height()) / 2),
                 size);
}

} // namespace kivcommon

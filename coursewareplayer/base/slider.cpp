/*
 * Moves the handle to a left click outside it before QSlider handles the press. The order matters:
 * the base class looks for the handle under the pointer, and finds it only once the value has
 * changed.
 */
#include "slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kivqbase {

Slider::Slider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle
            = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->pos())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, this);
            const bool horizontal = orientation() == Qt::Horizontal;
            const int length = horizontal ? handle.width() : handle.height();
            const int position
                = horizontal ? event->pos().x() - groove.x() : event->pos().y() - groove.y();
            // The handle's start can travel the groove less its own length. With a groove of 100,
            // a handle of 10 and values 0 to 100, a click at 50 gives position 45 of 90, so value
            // 50.
            const int span = (horizontal ? groove.width() : groove.height()) - length;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), position - length / 2,
                                                     span, option.upsideDown));
        }
    }
    // The handle is under the pointer now, so the base class starts a drag from here.
    QSlider::mousePressEvent(event);
}

} // namespace kivqbase

/*
 * Follows the pointer while the left button is down, and on release reports either a move or a
 * click. Each step is cut to the drag bounds before the box moves. The content is fitted to the
 * contents rectangle when it is set and again at each resize, and the border follows the scale
 * through the style sheet.
 */
#include "outputwidget.h"

#include <QMouseEvent>

namespace kivqplayer {

OutputWidget::OutputWidget(QWidget *parent, int borderWidth)
    : QFrame(parent)
    , m_borderWidth(borderWidth)
{
    applyBorder();
}

void OutputWidget::applyBorder()
{
    // The product is cut to whole pixels: a border of 3 at scale 1.5 gives 4px.
    setStyleSheet(QStringLiteral("border-width:%1px;").arg(int(m_borderWidth * m_scale)));
}

void OutputWidget::setScale(double scale)
{
    if (scale <= 0.05 || qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    applyBorder();
}

void OutputWidget::setWidget(QWidget *widget)
{
    if (widget == m_content)
        return;
    // The former content gets its mouse events back but stays a child of the box.
    if (m_content)
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_content = widget;
    if (!widget)
        return;
    widget->setParent(this);
    widget->setGeometry(contentsRect());
    widget->setFixedSize(contentsRect().size());
    widget->show();
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void OutputWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_content) {
        // The fixed size set earlier holds against setGeometry(), which then only moves the
        // content; setFixedSize() brings the new size.
        m_content->setGeometry(contentsRect());
        m_content->setFixedSize(contentsRect().size());
    }
}

void OutputWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_lastGlobalPos = event->globalPos();
    m_pressPos = event->pos();
    m_dragged = false;
}

void OutputWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        // Steps are taken in global coordinates, because the local ones shift as the box moves
        // under the pointer.
        const QPoint global = event->globalPos();
        int dx = global.x() - m_lastGlobalPos.x();
        int dy = global.y() - m_lastGlobalPos.y();
        const QPoint at = event->pos();
        if (dx > 0) {
            // Once the pointer has overrun a bound, the box waits until it is back at the grabbed
            // point: pressed at x 10 and now at x 4, a step to the right moves nothing. The other
            // directions work alike.
            if (at.x() < m_pressPos.x())
                dx = 0;
            else
                dx = qMin(dx, m_dragBounds.right() - (x() + width()));
        }
        if (dx < 0) {
            if (at.x() > m_pressPos.x())
                dx = 0;
            else
                dx = qMax(dx, m_dragBounds.left() - x());
        }
        if (dy < 0) {
            if (at.y() > m_pressPos.y())
                dy = 0;
            else
                dy = qMax(dy, m_dragBounds.top() - y());
        }
        if (dy > 0) {
            if (at.y() < m_pressPos.y())
                dy = 0;
            else
                dy = qMin(dy, m_dragBounds.bottom() - (y() + height()));
        }
        if (dx != 0 || dy != 0) {
            move(x() + dx, y() + dy);
            m_dragged = true;
        }
        m_lastGlobalPos = global;
    }
    QFrame::mouseMoveEvent(event);
}

void OutputWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    // A single step that moved the box makes the press a drag, even if the box ends where it
    // began.
    if (m_dragged)
        emit moved(pos());
    else
        emit clicked();
}

} // namespace kivqplayer

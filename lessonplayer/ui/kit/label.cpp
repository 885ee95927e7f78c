/*
 * Keeps the full text apart from the shown one, so that every fitting starts from the original and
 * cuts never add up. A left press is remembered with its global position, and the release compares
 * against it to tell a click from a drag.
 */
#include "label.h"

#include <QApplication>
#include <QMouseEvent>

namespace qcorvane {

Label::Label(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

void Label::setText(const QString &text)
{
    m_fullText = text;
    setDisplayText(text, maximumWidth());
}

void Label::setDisplayText(const QString &text, int width)
{
    const QFontMetrics metrics = fontMetrics();
    QLabel::setText(metrics.horizontalAdvance(text) <= width
                        ? text
                        : metrics.elidedText(m_fullText, Qt::ElideRight, width));
    setToolTip(text);
}

void Label::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The maximum width may have changed since the text was set.
    setDisplayText(m_fullText, maximumWidth());
}

void Label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPosition = event->globalPos();
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // The distance is the sum of both axes: with a drag distance of 10, a move of 4 and 5 pixels
    // clicks, one of 5 and 5 does not.
    if ((event->globalPos() - m_pressPosition).manhattanLength()
        < QApplication::startDragDistance())
        emit clicked();
    event->accept();
}

} // namespace qcorvane

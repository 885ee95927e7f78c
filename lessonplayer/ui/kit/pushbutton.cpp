/*
 * Swaps the icon as the pointer enters and leaves, and swallows the keys by which Qt presses a
 * focused button.
 */
#include "pushbutton.h"

#include <QIcon>
#include <QKeyEvent>

namespace qcorvane {

namespace {

bool pressesTheButton(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
}

} // namespace

PushButton::PushButton(QWidget *parent)
    : QPushButton(parent)
{
    // Keeps a dialog from choosing this button as the one that Return presses.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::NoFocus);
}

void PushButton::setNormalIcon(const QString &path)
{
    m_normalIcon = path;
    setIcon(QIcon(path));
}

void PushButton::enterEvent(QEvent *event)
{
    setIcon(QIcon(m_hoverIcon));
    QPushButton::enterEvent(event);
}

void PushButton::leaveEvent(QEvent *event)
{
    setIcon(QIcon(m_normalIcon));
    QPushButton::leaveEvent(event);
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    // Press and release are filtered alike, so the base class does not see half a key stroke.
    if (!pressesTheButton(event))
        QPushButton::keyPressEvent(event);
}

void PushButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!pressesTheButton(event))
        QPushButton::keyReleaseEvent(event);
}

} // namespace qcorvane

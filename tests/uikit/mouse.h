#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A mouse event at a point of the widget, with its global position worked out, straight to
// the widget as the window system would hand it on; a move holds the left button.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Qt::MouseButtons held = button;
    if (type == QEvent::MouseMove) {
        held = Qt::LeftButton;
        button = Qt::NoButton;
    } else if (type == QEvent::MouseButtonRelease) {
        held = Qt::NoButton;
    }
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A press at from, a move to to and a release there.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from);
    sendMouse(widget, QEvent::MouseMove, to);
    sendMouse(widget, QEvent::MouseButtonRelease, to);
}

#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

// Asks a window to show one widget full screen (or, with both pointers null, itself), or to
// give it back to its home.
class FullScreenWidgetEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1009);

    FullScreenWidgetEvent(bool cancel, QWidget *widget, QWidget *home)
        : QEvent(kType)
        , cancel(cancel)
        , widget(widget)
        , home(home)
    {
    }

    bool cancel;
    QPointer<QWidget> widget;
    QPointer<QWidget> home;
};

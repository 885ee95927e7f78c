#pragma once

#include <QEvent>

enum DialogPopupType { DialogPopupSlideFromRight = 0, DialogPopupRiseFromBottom = 1 };

// Tells the host that a pop-up's layer covers it (true) or that the pop-up is gone (false).
class DialogLayerEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1010);

    explicit DialogLayerEvent(bool covered)
        : QEvent(kType)
        , covered(covered)
    {
    }

    bool covered;
};

// Sent to a dialog before its picture is taken, so that it lays out its content.
class DialogPrepareContentEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(1011);

    DialogPrepareContentEvent()
        : QEvent(kType)
    {
    }
};

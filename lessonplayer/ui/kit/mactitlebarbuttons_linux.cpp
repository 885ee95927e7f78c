#include "mactitlebarbuttons.h"

#include "titlebuttonlayout.h"

#include <QWidget>

// No native buttons here: an empty group, and nothing to lay out or repair.
MacTitleBarButtons::MacTitleBarButtons(QWidget *window, int, int, int height)
    : QObject(window)
    , m_groupWidth(qcorvane::layoutTitleButtons({}, height).groupWidth)
{
}

MacTitleBarButtons::~MacTitleBarButtons() = default;

void MacTitleBarButtons::layoutButtons() { }

void MacTitleBarButtons::checkButtonLayout() { }

void MacTitleBarButtons::checkWindowDeviceRatio() { }

bool MacTitleBarButtons::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}

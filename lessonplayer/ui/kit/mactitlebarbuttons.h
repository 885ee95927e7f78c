#pragma once

#include <QObject>

class QEvent;
class QWidget;

// The system's own close, minimise and zoom buttons of a macOS window, kept in a small view
// of their own on the window's title bar; lives as long as the window, its parent. Where the
// platform has no such buttons it makes no view: the group is 0 wide and events change nothing.
class MacTitleBarButtons : public QObject
{
public:
    // buttons: 1 minimise, 2 zoom, 4 close; left and height place the view, in points.
    MacTitleBarButtons(QWidget *window, int buttons, int left, int height);
    ~MacTitleBarButtons() override;

    void layoutButtons();
    void checkButtonLayout();
    void checkWindowDeviceRatio();
    int groupWidth() const { return m_groupWidth; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_groupWidth = 0;
};

#pragma once

#include <QPoint>

// What a form sees of the window container that holds it.
class CommonWndDelegate
{
public:
    virtual ~CommonWndDelegate() = default;
    virtual void showWnd() = 0;
    virtual void hideWnd() = 0;
    virtual void closeWnd() = 0;
    virtual void minimizeWnd() = 0;
    virtual void centerWnd() = 0;
    // The client's size; the window adds its shadow margins.
    virtual void setWndSize(int width, int height) = 0;
    virtual int getWndWidth() = 0;
    virtual int getWndHeight() = 0;
    virtual QPoint getWndPos() = 0;
};

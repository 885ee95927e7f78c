#pragma once

// Told by CommonWndLife that its window is gone, so that it never touches it again.
class CommonWndContainer
{
public:
    virtual void onWndDestroyed() = 0;

protected:
    ~CommonWndContainer() = default;
};

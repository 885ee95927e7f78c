#pragma once

#include <QList>
#include <QRect>

// One standard button as a view: its frame in its view's coordinates (y grows upwards),
// whether it is hidden and which view holds it (null: the system's title bar).
struct TitleButtonRecord
{
    QRect frame;
    bool hidden = false;
    const void *superview = nullptr;
};

// The window as the title area sees it: the style-mask bits, title-bar looks and standard
// buttons that the system keeps on macOS, kept here by the platform layer (full screen from
// the window state).
struct TitleWindowRecord
{
    enum : unsigned long { FullScreen = 0x4000, FullSizeContentView = 0x8000 };
    enum { CloseButton = 0, MiniaturizeButton = 1, ZoomButton = 2 };

    unsigned long styleMask = 0;
    int titleVisibility = 0; // 1 hidden
    bool titlebarAppearsTransparent = false;
    bool movableByWindowBackground = true;
    TitleButtonRecord standardButtons[3];
};

// The title area that hosts the window's standard buttons and keeps them where its owner put
// them. Plain C++ over the window record, so its rules hold without a window.
class CustomTitleView
{
public:
    struct Entry
    {
        int left;
        int top;
        TitleButtonRecord *button;
    };

    explicit CustomTitleView(TitleWindowRecord *window = nullptr);

    TitleWindowRecord *window() const { return m_window; }
    void setWindow(TitleWindowRecord *window) { m_window = window; }
    bool needCheckLayout() const { return m_needCheckLayout; }
    void setNeedCheckLayout(bool need) { m_needCheckLayout = need; }
    bool hover() const { return m_hover; }
    void setHover(bool hover) { m_hover = hover; }
    const QList<Entry> &buttons() const { return m_buttons; }

    // The style mask changed (key-value observation of "styleMask").
    void styleMaskChanged();
    // The window's title bar stopped being transparent ("titlebarAppearsTransparent").
    void titlebarTransparencyChanged();
    // Another window is about to leave full screen.
    void windowWillExitFullScreen(const TitleWindowRecord *other);

    void checkTitleBarStyle();
    void removeAllTitleButton() { m_buttons.clear(); }
    void addTitleButton(TitleButtonRecord *button, int left, int top);
    // Puts every listed button back at its place; unforced, a button already there is left
    // alone. Returns how many buttons were restored.
    int checkTitleButtonLayout(bool force);
    // Before the view draws.
    void drawRect() { checkTitleButtonLayout(false); }
    // The mouse entered or left the group; the buttons show their hover glyphs while inside.
    void mouseEntered() { m_hover = true; }
    void mouseExited() { m_hover = false; }
    bool mouseInGroup() const { return m_hover; }

private:
    void place(const Entry &entry);

    TitleWindowRecord *m_window;
    QList<Entry> m_buttons;
    bool m_needCheckLayout = false;
    bool m_hover = false;
};

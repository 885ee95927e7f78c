/*
 * Holds the listed title buttons at their recorded positions and gives the window a transparent
 * title bar with content underneath. A style-mask change runs checkTitleBarStyle first, because it
 * sets m_needCheckLayout, and checkTitleButtonLayout does nothing while that flag is false. Full
 * screen clears the flag, so the buttons stay where the system puts them.
 */
#include "customtitleview.h"

CustomTitleView::CustomTitleView(TitleWindowRecord *window)
    : m_window(window)
{
}

void CustomTitleView::styleMaskChanged()
{
    checkTitleBarStyle();
    if (m_needCheckLayout)
        checkTitleButtonLayout(true);
}

void CustomTitleView::titlebarTransparencyChanged()
{
    if (m_window && !m_window->titlebarAppearsTransparent)
        m_window->titlebarAppearsTransparent = true;
}

void CustomTitleView::windowWillExitFullScreen(const TitleWindowRecord *other)
{
    if (!m_window || other == m_window || !(m_window->styleMask & TitleWindowRecord::FullScreen))
        return;
    checkTitleBarStyle();
    if (m_needCheckLayout)
        checkTitleButtonLayout(true);
}

void CustomTitleView::checkTitleBarStyle()
{
    if (!m_window)
        return;
    if (m_window->styleMask & TitleWindowRecord::FullScreen) {
        // The system lays the buttons out in full screen.
        m_needCheckLayout = false;
        return;
    }
    m_needCheckLayout = true;
    // The bit doubles as the mark that the look is already applied, so the buttons below are
    // hidden once per loss of the bit, not on each call.
    if (m_window->styleMask & TitleWindowRecord::FullSizeContentView)
        return;
    m_window->titleVisibility = 1;
    m_window->titlebarAppearsTransparent = true;
    m_window->styleMask |= TitleWindowRecord::FullSizeContentView;
    m_window->movableByWindowBackground = false;
    for (TitleButtonRecord &button : m_window->standardButtons)
        button.hidden = true;
}

void CustomTitleView::addTitleButton(TitleButtonRecord *button, int left, int top)
{
    if (!button)
        return;
    const Entry entry { left, top, button };
    m_buttons.append(entry);
    place(entry);
}

int CustomTitleView::checkTitleButtonLayout(bool force)
{
    if (!m_needCheckLayout || m_buttons.isEmpty())
        return 0;
    int restored = 0;
    for (const Entry &entry : qAsConst(m_buttons)) {
        if (!force && entry.button->frame.topLeft() == QPoint(entry.left, entry.top))
            continue;
        // Run once, before the first button is placed: the style check can hide all standard
        // buttons, and place() is what shows the listed ones again.
        if (restored++ == 0)
            checkTitleBarStyle();
        place(entry);
    }
    return restored;
}

void CustomTitleView::place(const Entry &entry)
{
    entry.button->superview = this;
    entry.button->hidden = false;
    entry.button->frame.moveTopLeft(QPoint(entry.left, entry.top));
}

/*
 * Lays out a window's title text and buttons and moves the window with the mouse. With native
 * buttons the constructor only keeps side margins free for them; otherwise it adds its own
 * buttons, wired straight to the window. onWindowStateChanged brings buttons and margins in line
 * with the window's state. A drag runs from press through move to release, sharing m_dragging and
 * m_lastCursor, and a left double click switches between maximized and normal.
 */
#include "titlebar.h"

#include "mactitlebarbuttons.h"
#include "pushbutton.h"
#include "titlebuttonlayout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace qcorvane {

namespace {

constexpr int kNativeButtonsLeft = 13;
constexpr int kNativeButtonsHeight = 40;
// Presses this close to the bar's left, top and right edges are left to the window's edges.
constexpr int kDragInset = 3;

// Goes by the flag alone: a window whose minimum and maximum sizes merely coincide does not count
// as fixed.
bool fixedSize(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace

TitleBar::TitleBar(QWidget *window, int buttons, int margin, bool nativeButtons, QWidget *parent)
    : QFrame(parent)
    , m_window(window)
    , m_margin(margin)
    , m_nativeButtons(nativeButtons)
    , m_layout(new QHBoxLayout(this))
    , m_text(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addWidget(m_text);

    if (nativeButtons) {
        // Owned by the window, its parent; the bar needs only the group's width, so no pointer is
        // kept.
        auto *native
            = new MacTitleBarButtons(window, buttons, kNativeButtonsLeft, kNativeButtonsHeight);
        m_nativeButtonMargin = titleBarMargin(native->groupWidth());
        setSideMargins(m_nativeButtonMargin);
        return;
    }
    if (buttons & Minimize) {
        m_minimize = addButton("minimize", tr("Minimize"));
        m_minimize->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        connect(m_minimize, &QPushButton::clicked, window, &QWidget::showMinimized);
    }
    if (buttons & Maximize) {
        m_maximize = addButton("maximize", tr("Maximize"));
        m_maximize->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        connect(m_maximize, &QPushButton::clicked, window, &QWidget::showMaximized);
        // Added right after the maximize button, so that when onWindowStateChanged swaps the two
        // they appear in the same place.
        m_restore = addButton("restore", tr("Restore"));
        m_restore->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_restore->hide();
        connect(m_restore, &QPushButton::clicked, window, &QWidget::showNormal);
    }
    if (buttons & Close) {
        // The close button keeps a push button's own size policy.
        m_close = addButton("close", tr("Close"));
        connect(m_close, &QPushButton::clicked, window, &QWidget::close);
    }
}

PushButton *TitleBar::addButton(const char *name, const QString &toolTip)
{
    auto *button = new PushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    m_layout->addWidget(button);
    return button;
}

void TitleBar::setSideMargins(int margin)
{
    // Equal margins keep the contents symmetrical in the bar, though the native group is placed
    // from the left.
    m_layout->setContentsMargins(margin, 0, margin, 0);
}

void TitleBar::setText(const QString &text)
{
    m_text->setText(text);
}

void TitleBar::setTextVisible(bool visible)
{
    m_text->setVisible(visible);
}

void TitleBar::setCloseButtonVisible(bool visible)
{
    if (m_close)
        m_close->setVisible(visible);
}

void TitleBar::addWidget(QWidget *widget, int stretch, Qt::Alignment alignment, bool afterText)
{
    // Each call inserts at the same spot, so of two widgets added after the text the later one
    // stands next to it, and of two added before it the later one comes first.
    const int index = afterText ? m_layout->indexOf(m_text) + 1 : 0;
    m_layout->insertWidget(index, widget, stretch, alignment);
    // Overrides the widget's own policy: a click gives it focus, Tab does not.
    widget->setFocusPolicy(Qt::ClickFocus);
}

void TitleBar::removeWidget(QWidget *widget)
{
    // Leaves the layout only; the widget remains a child of the bar, where it was, until the
    // caller hides or moves it.
    m_layout->removeWidget(widget);
}

void TitleBar::onWindowStateChanged()
{
    const Qt::WindowStates state = m_window->windowState();
    if (state & Qt::WindowFullScreen) {
        // Full screen keeps no room for native buttons, and the bar's own buttons stay as they
        // were. The margin returns with the next change to a state that is not full screen.
        if (m_nativeButtons)
            m_layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    const bool maximized = state & Qt::WindowMaximized;
    if (m_maximize)
        m_maximize->setVisible(!maximized && !fixedSize(m_window));
    if (m_restore)
        m_restore->setVisible(maximized);
    if (m_nativeButtons)
        setSideMargins(m_nativeButtonMargin);
}

void TitleBar::moveWindow(const QPoint &cursor, const QPoint &offset)
{
    if (!m_window->isMaximized()) {
        m_window->move(m_window->pos() + offset);
        return;
    }
    const QRect old = m_window->frameGeometry();
    // The window system may restore the normal geometry only later, so it is taken from the
    // window before.
    const QRect restored = m_window->normalGeometry();
    m_window->showNormal();
    // The cursor keeps its share of the width. At x 960 on a maximized window 1920 wide that
    // starts at 0, the fraction is 0.5; a restored width of 800 then puts the left edge at 960 -
    // 400 = 560, plus the offset.
    const double fraction = double(cursor.x() - old.x()) / old.width();
    const int x = int(cursor.x() - restored.width() * fraction) + offset.x();
    m_window->setGeometry(x, old.y() - m_margin + offset.y(), restored.width(), restored.height());
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // In a bar 400 by 40 without frame margins, a drag can start from x 3 to 396 and y 3 to 39;
    // the bottom edge has no inset.
    const QRect handle = contentsRect().adjusted(kDragInset, kDragInset, -kDragInset, 0);
    if (event->button() != Qt::LeftButton || !handle.contains(event->pos())) {
        QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragging = true;
    // Global, because the bar moves along with the window and local positions would shift under
    // the cursor.
    m_lastCursor = event->globalPos();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint cursor = event->globalPos();
    moveWindow(cursor, cursor - m_lastCursor);
    // Carried forward each time, since the window's position already holds the earlier steps and
    // only the newest may be added.
    m_lastCursor = cursor;
    event->accept();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    event->accept();
}

bool TitleBar::event(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return QFrame::event(event);
    auto *click = static_cast<QMouseEvent *>(event);
    // QWidget passes an unhandled double click on to mousePressEvent, so on a fixed-size window it
    // can still begin a drag.
    if (click->button() != Qt::LeftButton || fixedSize(m_window))
        return QFrame::event(event);
    // Over the text childAt gives the label and over bare bar null, and both switch the window;
    // over a button the event is consumed without a switch.
    if (!qobject_cast<QAbstractButton *>(childAt(click->pos()))) {
        if (m_window->isMaximized())
            m_window->showNormal();
        else
            m_window->showMaximized();
    }
    return true;
}

} // namespace qcorvane

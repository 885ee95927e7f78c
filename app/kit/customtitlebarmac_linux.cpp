// Linux: the window is frameless and the title area is a widget of ours at the top left,
// with three buttons of ours; the title view's rules run over a window record kept here.
#include "customtitlebarmac.h"

#include "customtitleview.h"
#include "resizeedges.h"

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kButtonSide = 14;
constexpr int kResizeBand = 8;

struct ButtonLook
{
    const char *colour;
    const char *glyph;
};
// Close, miniaturize, zoom; the glyphs show while the mouse is over the group.
constexpr ButtonLook kLooks[3]
    = { { "#ff5f57", "\u00d7" }, { "#febc2e", "\u2013" }, { "#28c840", "+" } };
// In the order of kLooks and of the record's standardButtons: one index runs through all three.
constexpr unsigned kStyleBits[3]
    = { CustomTitleBarMac::StyleClose, CustomTitleBarMac::StyleMiniaturize,
        CustomTitleBarMac::StyleZoom };

bool isFullScreen(const QWidget *window)
{
    return window->windowState() & Qt::WindowFullScreen;
}

} // namespace

// The record holds where each button belongs, and sync carries that over to the widgets. The view
// works on a pointer to the record, so the record is declared first and outlives it. The widgets
// belong to their Qt parents, hence the guarded pointers.
struct CustomTitleBarMac::Native
{
    TitleWindowRecord record;
    std::unique_ptr<CustomTitleView> view;
    QPointer<QWidget> area;
    QPointer<QPushButton> buttons[3];
    bool shown[3] = { false, false, false };
    double layerScale = 1;

    // Puts the widgets where the records say; the title view's y grows upwards.
    void sync(QWidget *window)
    {
        for (int i = 0; i < 3; ++i) {
            QPushButton *button = buttons[i];
            if (!button)
                continue;
            const TitleButtonRecord &rec = record.standardButtons[i];
            // A button whose record does not name the view as its superview goes back to the
            // window as a hidden child.
            const bool inArea = view && area && rec.superview == view.get();
            QWidget *parent = inArea ? area.data() : window;
            if (button->parentWidget() != parent)
                button->setParent(parent);
            if (inArea) {
                // Turns upward y into downward y: in an area 30 high, a frame at y 16 with height
                // 14 lands at 0, the top edge.
                button->setGeometry(rec.frame.x(),
                                    area->height() - rec.frame.y() - rec.frame.height(),
                                    rec.frame.width(), rec.frame.height());
            }
            // Comes last, because setParent hides the widget.
            button->setVisible(inArea && !rec.hidden);
        }
    }

    void showGlyphs(bool hover)
    {
        for (int i = 0; i < 3; ++i) {
            if (buttons[i])
                buttons[i]->setText(hover ? QString::fromUtf8(kLooks[i].glyph) : QString());
        }
    }

    // The full-screen bit follows the window state; a change is what the style-mask
    // observation reports on macOS.
    void refreshFullScreen(QWidget *window)
    {
        const unsigned long before = record.styleMask;
        if (isFullScreen(window))
            record.styleMask |= TitleWindowRecord::FullScreen;
        else
            record.styleMask &= ~static_cast<unsigned long>(TitleWindowRecord::FullScreen);
        if (view && before != record.styleMask)
            view->styleMaskChanged();
    }
};

// Prepares the record and three hidden buttons but no title area, which waits for
// applyTitleSetting. With a null window only the empty state exists.
CustomTitleBarMac::CustomTitleBarMac(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_native(std::make_unique<Native>())
{
    if (!window)
        return;
    // The system's title bar goes away; what stays is the look the title view keeps.
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    Native &n = *m_native;
    n.record.titleVisibility = 1;
    n.record.titlebarAppearsTransparent = true;
    n.record.styleMask |= TitleWindowRecord::FullSizeContentView;
    n.record.movableByWindowBackground = false;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(window);
        button->setObjectName(QStringLiteral("titleButton%1").arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kButtonSide, kButtonSide);
        // Half the side as radius, 14 / 2 = 7, makes the square button a circle.
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:%1px;"
                                             "background:%2;color:rgba(0,0,0,0.6);"
                                             "font-size:10px;padding:0px;}")
                                  .arg(kButtonSide / 2)
                                  .arg(QLatin1String(kLooks[i].colour)));
        button->hide();
        n.buttons[i] = button;
        n.record.standardButtons[i].frame = QRect(0, 0, kButtonSide, kButtonSide);
        n.record.standardButtons[i].hidden = true;
    }
    connect(n.buttons[0], &QPushButton::clicked, window, [window] { window->close(); });
    connect(n.buttons[1], &QPushButton::clicked, window, [window] { window->showMinimized(); });
    connect(n.buttons[2], &QPushButton::clicked, window, [window] {
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    });
    // Makes the native window now, after the frameless flag is set, so that windowHandle has
    // something to filter before the first show.
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->installEventFilter(this);
}

CustomTitleBarMac::~CustomTitleBarMac()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_native->area)
        m_native->area->removeEventFilter(this);
}

// Before the title area exists the style is only stored. Later the steps keep this order, because
// the width counts the shown flags and the layout places the shown buttons.
void CustomTitleBarMac::setTitleStyle(unsigned style)
{
    m_titleStyle = style;
    if (!m_native->view)
        return;
    updateTitleButtons();
    calculateTitlebarSize();
    layoutTitleButtons();
}

// Like the setters below, only stores the value while there is no view; once there is one, a
// change runs applyTitleSetting.
void CustomTitleBarMac::setTitleButtonSpace(int space)
{
    m_buttonSpace = space;
    if (m_native->view)
        applyTitleSetting();
}

void CustomTitleBarMac::setTitlebarBeginPos(int position)
{
    m_beginPos = position;
    if (m_native->view)
        applyTitleSetting();
}

void CustomTitleBarMac::setTitleBarHeight(int height)
{
    m_barHeight = height;
    if (m_native->view)
        applyTitleSetting();
}

void CustomTitleBarMac::setTitleButtonVertLayout(CustomTitleBtnVertLayout layout)
{
    m_vertLayout = layout;
    if (m_native->view)
        applyTitleSetting();
}

// The first call builds the area, later ones lay the buttons out again. The width is worked out
// before createTitlebar, which sizes the area by it. The window's filter goes in last, so its
// paints and resizes are not handled before the first layout.
void CustomTitleBarMac::applyTitleSetting()
{
    updateTitleButtons();
    calculateTitlebarSize();
    if (m_native->view) {
        layoutTitleButtons();
        return;
    }
    createTitlebar();
    layoutTitleButtons();
    if (m_window)
        m_window->installEventFilter(this);
}

void CustomTitleBarMac::updateTitleButtons()
{
    for (int i = 0; i < 3; ++i) {
        m_native->shown[i] = m_titleStyle & kStyleBits[i];
        if (!m_native->shown[i])
            m_native->record.standardButtons[i].hidden = true;
    }
    if (m_window)
        m_native->sync(m_window);
}

void CustomTitleBarMac::calculateTitlebarSize()
{
    int width = 0;
    for (int i = 0; i < 3; ++i) {
        // A gap goes before each shown button but the first: three of 14 with a space of 10 make
        // 62, one makes 14, none 0.
        if (m_native->shown[i])
            width += (width >= 1 ? m_buttonSpace : 0)
                + m_native->record.standardButtons[i].frame.width();
    }
    m_titleBarWidth = width;
}

// Meant to run once, from applyTitleSetting while there is no view; another call would add a
// second area to the window.
void CustomTitleBarMac::createTitlebar()
{
    if (!m_window)
        return;
    Native &n = *m_native;
    n.view = std::make_unique<CustomTitleView>(&n.record);
    n.view->setNeedCheckLayout(true);
    n.view->setHover(false);
    auto *area = new QWidget(m_window);
    area->setObjectName(QStringLiteral("customTitleView"));
    area->setAttribute(Qt::WA_NoSystemBackground);
    area->setGeometry(m_beginPos, 0, m_titleBarWidth, m_barHeight);
    area->installEventFilter(this);
    area->show();
    area->raise();
    n.area = area;
}

// Runs at window resizes and state changes as well as after a setting. The full-screen bit is
// refreshed before the view is asked, so that it judges by the current state. When it wants no new
// layout, the widgets still follow the record.
void CustomTitleBarMac::layoutTitleButtons()
{
    Native &n = *m_native;
    if (!m_window || !n.view || !n.area)
        return;
    n.refreshFullScreen(m_window);
    n.view->checkTitleBarStyle();
    if (!n.view->needCheckLayout()) {
        n.sync(m_window);
        return;
    }
    // All buttons come out first, so one dropped from the style does not stay and none is added
    // twice.
    n.view->removeAllTitleButton();
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        if (!n.shown[i])
            continue;
        TitleButtonRecord &button = n.record.standardButtons[i];
        // With y upwards, a bar of 30 and a button of 14 leave 16 free, so top passes 16, centre 8
        // and bottom 0.
        const int free = m_barHeight - button.frame.height();
        const int top = m_vertLayout == CustomTitleBtnVertTop ? free
            : m_vertLayout == CustomTitleBtnVertCenter        ? static_cast<int>(free * 0.5)
                                                              : 0;
        n.view->addTitleButton(&button, left, top);
        // With the default space the buttons start at 0, 24 and 48; one left out of the style
        // leaves no hole.
        left += button.frame.width() + m_buttonSpace;
    }
    n.sync(m_window);
    n.area->raise();
}

// Runs at each paint of the window, so the widgets are touched only on a positive result from the
// view; moving them every time could bring on the next paint.
void CustomTitleBarMac::checkTitleButtonLayout()
{
    if (m_native->view && m_native->view->checkTitleButtonLayout(false) > 0 && m_window)
        m_native->sync(m_window);
}

void CustomTitleBarMac::checkWindowDeviceRatio()
{
    if (!m_window)
        return;
    const double ratio = m_window->devicePixelRatioF();
    if (ratio == m_ratio)
        return;
    // The scale starts at 1, so at ratio 1 there is nothing to do. A move to a screen of ratio 2
    // repaints the area once, and m_ratio then ends later calls early.
    if (m_native->layerScale != ratio) {
        m_ratio = ratio;
        m_native->layerScale = ratio;
        if (m_native->area)
            m_native->area->update();
        qDebug() << "****update window devicepixelRatio: " << ratio;
    }
}

QRect CustomTitleBarMac::getTitleViewRect() const
{
    return m_native->area ? m_native->area->geometry() : QRect();
}

CustomTitleView *CustomTitleBarMac::titleView() const
{
    return m_native->view.get();
}

const TitleWindowRecord &CustomTitleBarMac::windowRecord() const
{
    return m_native->record;
}

QWidget *CustomTitleBarMac::titleButton(int which) const
{
    if (which < 0 || which > 2 || !m_native->shown[which])
        return nullptr;
    return m_native->buttons[which];
}

// Serves three objects: the area for hovering, the window for paint, resize, state and show
// events, and the native handle for presses on the border. True comes back only for a press that
// has started a system resize; other events go on to their target.
bool CustomTitleBarMac::eventFilter(QObject *watched, QEvent *event)
{
    Native &n = *m_native;
    if (watched == n.area.data() && n.view) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            if (event->type() == QEvent::Enter)
                n.view->mouseEntered();
            else
                n.view->mouseExited();
            n.showGlyphs(n.view->mouseInGroup());
        }
        return false;
    }
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Paint:
            checkTitleButtonLayout();
            checkWindowDeviceRatio();
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            layoutTitleButtons();
            break;
        case QEvent::Show:
            // The native window may have been made again since the last show.
            if (QWindow *handle = m_window->windowHandle())
                handle->installEventFilter(this);
            break;
        default:
            break;
        }
        return false;
    }
    // The window's own handle sees a press before any child: a press in the border band of a
    // resizable window starts the system's resize.
    if (event->type() == QEvent::MouseButtonPress && m_window
        && watched == m_window->windowHandle()) {
        auto *press = static_cast<QMouseEvent *>(event);
        // Equal minimum and maximum sizes mean a fixed window, as setFixedSize leaves it.
        const bool resizable = m_window->minimumSize() != m_window->maximumSize()
            && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        const Qt::Edges edges = resizeEdges(m_window->size(), press->pos(), kResizeBand);
        // startSystemResize returns false where the platform cannot do it; the press then goes on
        // to the widgets as usual.
        if (press->button() == Qt::LeftButton && resizable && edges
            && m_window->windowHandle()->startSystemResize(edges))
            return true;
    }
    return false;
}

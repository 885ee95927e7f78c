/*
 * Hosts a client widget in a top-level window and lends the whole window area to one widget at a
 * time for full screen. Requests arrive as FullScreenWidgetEvent or as direct calls:
 * doFullScreenWidget moves the widget into an overlay container and hides the client, and
 * cancelFullScreenWidget takes this back. The widget and its home are remembered between the two
 * calls through guarded pointers, since either may be destroyed meanwhile.
 */
#include "customwindowformac.h"

#include "acceleratedwidgetcontainer.h"
#include "customtitlebarmac.h"
#include "fullscreenwidgetevent.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

QHBoxLayout *boxWithoutMargin(QWidget *widget)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

CustomWindowForMac::CustomWindowForMac(QWidget *, CustomWindowType type, bool frameless)
    : QWidget(nullptr)
    , m_type(type)
    , m_frameless(frameless)
{
    boxWithoutMargin(this);
    setWindowFlag(Qt::FramelessWindowHint, frameless);
    setAttribute(Qt::WA_TranslucentBackground, frameless);
    m_accelerated = new AcceleratedWidgetContainer(this);
    m_accelerated->hide();
    m_titleBar = new CustomTitleBarMac(this);
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &CustomWindowForMac::screenChanged);
}

CustomWindowForMac::~CustomWindowForMac()
{
    // Detached first, so that the container is no longer among the children QWidget deletes;
    // WA_DeleteOnClose then makes close() delete it.
    if (m_accelerated) {
        m_accelerated->setParent(nullptr);
        m_accelerated->setAttribute(Qt::WA_DeleteOnClose);
        m_accelerated->close();
    }
}

void CustomWindowForMac::setClient(QWidget *client)
{
    if (!client || !layout())
        return;
    m_client = client;
    layout()->addWidget(client);
}

void CustomWindowForMac::screenChanged(QScreen *)
{
    m_titleBar->checkWindowDeviceRatio();
}

bool CustomWindowForMac::event(QEvent *event)
{
    // Full screen can also end without a cancel request; the widget is given back then too.
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowFullScreen) && m_fullScreenContainer
            && !(windowState() & Qt::WindowFullScreen))
            cancelFullScreenWidget(m_fullScreenWidget, m_fullScreenHome);
    } else if (event->type() == FullScreenWidgetEvent::kType) {
        auto *request = static_cast<FullScreenWidgetEvent *>(event);
        if (request->cancel)
            cancelFullScreenWidget(request->widget, request->home);
        else
            doFullScreenWidget(request->widget, request->home);
    }
    return QWidget::event(event);
}

void CustomWindowForMac::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_W)
        window()->close();
}

void CustomWindowForMac::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustFullScreenContainer();
}

void CustomWindowForMac::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

void CustomWindowForMac::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    // Owned by the window: it never fires once the window is gone.
    QTimer::singleShot(50, this, [this] { m_titleBar->checkWindowDeviceRatio(); });
}

void CustomWindowForMac::adjustFullScreenContainer()
{
    // The container is not in the window's layout, so its size has to follow the window by hand.
    if (m_fullScreenContainer)
        m_fullScreenContainer->setGeometry(0, 0, width(), height());
}

// A null widget matches when none is remembered, which lets a request without a widget be
// cancelled as well.
bool CustomWindowForMac::isCurrentFullScreenWidget(const QWidget *widget) const
{
    return m_fullScreenWidget.data() == widget;
}

void CustomWindowForMac::doFullScreenWidget(QWidget *widget, QWidget *home)
{
    QWidget *top = window();
    // Widget and home come as a pair: both set shows that widget, both null asks for the window
    // itself, and one without the other is ignored.
    if (!top || (m_fullScreenActive && isCurrentFullScreenWidget(widget))
        || ((widget == nullptr) != (home == nullptr)))
        return;
    // A widget still shown from an earlier request goes back to its home before the new one takes
    // over, or is closed if that home is gone.
    if (m_fullScreenWidget && m_fullScreenWidget != widget) {
        if (m_fullScreenHome) {
            m_fullScreenWidget->setParent(m_fullScreenHome);
            if (m_fullScreenHome->layout())
                m_fullScreenHome->layout()->addWidget(m_fullScreenWidget);
            m_fullScreenWidget->show();
        } else {
            m_fullScreenWidget->close();
        }
    }
    if (widget && !m_fullScreenContainer) {
        auto *container = new QWidget(this);
        container->setGeometry(0, 0, width(), height());
        container->setAttribute(Qt::WA_DeleteOnClose);
        boxWithoutMargin(container);
        container->show();
        m_fullScreenContainer = container;
    }
    m_fullScreenWidget = widget;
    m_fullScreenHome = home;
    m_fullScreenActive = true;
    if (widget) {
        widget->setParent(m_fullScreenContainer);
        widget->setGeometry(0, 0, width(), height());
        m_fullScreenContainer->layout()->addWidget(widget);
        m_fullScreenContainer->raise();
        widget->show();
    }
    if (m_fullScreenContainer && m_client)
        m_client->hide();
    if (!(top->windowState() & Qt::WindowFullScreen))
        top->showFullScreen();
}

void CustomWindowForMac::cancelFullScreenWidget(QWidget *widget, QWidget *home)
{
    QWidget *top = window();
    if (!m_fullScreenActive || !isCurrentFullScreenWidget(widget) || !top)
        return;
    // Cleared before showNormal() below: the state change it causes comes back through event(),
    // and the repeated cancel must stop at the check above.
    m_fullScreenActive = false;
    if (QWidget *shown = m_fullScreenWidget) {
        // The caller's home wins over the remembered one; with neither left, the widget is closed.
        QWidget *target = home ? home : m_fullScreenHome.data();
        if (target) {
            shown->setParent(target);
            if (QLayout *layout = target->layout()) {
                layout->addWidget(shown);
                const QMargins m = layout->contentsMargins();
                // Fills the area inside the margins at once: a 400 by 300 target with margins of
                // 10 gives 380 by 280 at (10, 10).
                shown->setGeometry(m.left(), m.top(), target->width() - m.left() - m.right(),
                                   target->height() - m.top() - m.bottom());
            } else {
                shown->setGeometry(0, 0, target->width(), target->height());
            }
            shown->show();
        } else {
            shown->close();
        }
    }
    m_fullScreenWidget = nullptr;
    m_fullScreenHome = nullptr;
    if (m_client)
        m_client->show();
    // Closed after a returned widget has left it, because WA_DeleteOnClose destroys the container
    // with whatever it still holds.
    if (m_fullScreenContainer)
        m_fullScreenContainer->close();
    top->showNormal();
}

#include "desktopwindow.h"

#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

bool canManageWhileShown()
{
    return QX11Info::isPlatformX11();
}

void manageWhileShown(QWidget *window, const QRect &place)
{
    xcb_connection_t *connection = QX11Info::connection();
    const auto id = xcb_window_t(window->winId());
    // Unmapped while still unmanaged, it maps through the window manager.
    xcb_unmap_window(connection, id);
    QWindow *handle = window->windowHandle();
    handle->setFlags(handle->flags() & ~Qt::BypassWindowManagerHint);
    window->setGeometry(place);
    // Above what stood in its place meanwhile, as a window newly shown.
    window->raise();
    xcb_map_window(connection, id);
    xcb_flush(connection);
}

#include "windowtranslucency.h"

#include <QGuiApplication>
#include <QWidget>
#include <QX11Info>

namespace qcorvane {

bool translucentWindowsShown()
{
    // On X11 a compositing manager owns its screen's selection; a Wayland server composes
    // every window; off screen nothing does.
    if (QX11Info::isPlatformX11())
        return QX11Info::isCompositingManagerRunning(QX11Info::appScreen());
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void setTranslucentWhereShown(QWidget *window)
{
    const bool translucent = translucentWindowsShown();
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    window->setProperty("translucent", translucent);
}

} // namespace qcorvane

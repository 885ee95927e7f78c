/*
 * Decides when a QQuickWidget first draws something other than its plain background. After each
 * rendering the pixels are read back and compared; the first difference, or the timeout, triggers
 * the callback. Both routes share one connection handle, which makes the callback run only once.
 */
#include "surfacelook.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Reads the rendering just made, while its target is still bound.
bool renderingShowsMoreThan(QQuickWidget *surface, const QColor &background)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return true;
    // Without a render target the size is worked out in device pixels: 400 by 300 at ratio 2 gives
    // 800 by 600, or 1,920,000 bytes at four per pixel.
    const QOpenGLFramebufferObject *target = surface->quickWindow()->renderTarget();
    const QSize size = target ? target->size() : surface->size() * surface->devicePixelRatioF();
    std::vector<uchar> pixels(std::size_t(size.width()) * std::size_t(size.height()) * 4);
    QOpenGLFunctions *gl = context->functions();
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (gl->glGetError() != GL_NO_ERROR)
        return true;
    const uchar plain[3]
        = { uchar(background.red()), uchar(background.green()), uchar(background.blue()) };
    // Alpha is left out of the comparison, and the first differing pixel ends the scan.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] != plain[0] || pixels[i + 1] != plain[1] || pixels[i + 2] != plain[2])
            return true;
    }
    return false;
}

} // namespace

void whenSurfaceShowsMoreThan(QQuickWidget *surface, const QColor &background, int withinMs,
                              const std::function<void()> &shows)
{
    auto rendered = std::make_shared<QMetaObject::Connection>();
    auto once = [rendered, shows] {
        // disconnect succeeds only the first time, so later queued calls and the timer do nothing.
        if (QObject::disconnect(*rendered))
            shows();
    };
    // A widget's surface renders on the GUI thread, in its context.
    *rendered = QObject::connect(
        surface->quickWindow(), &QQuickWindow::afterRendering, surface,
        [surface, background, once] {
            if (renderingShowsMoreThan(surface, background))
                QMetaObject::invokeMethod(surface, once, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(withinMs, surface, once);
}

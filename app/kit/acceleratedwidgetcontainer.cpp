/*
 * Ties a QQuickWidget to the OpenGL context that the application shares. The constructor runs
 * initConfig, so the surface format is set before the widget is first shown. setClearColor may
 * follow at any later time and keeps the stacking and opacity attributes in step with the colour.
 */
#include "acceleratedwidgetcontainer.h"

#include <QOpenGLContext>

AcceleratedWidgetContainer::AcceleratedWidgetContainer(QWidget *parent)
    : QQuickWidget(parent)
{
    initConfig();
}

void AcceleratedWidgetContainer::initConfig()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    if (QOpenGLContext *shareContext = QOpenGLContext::globalShareContext()) {
        const QSurfaceFormat shared = shareContext->format();
        const QSurfaceFormat defaultFormat = QSurfaceFormat::defaultFormat();
        // Only a core default of 3.2 or later against a different shared profile ends the program.
        if (defaultFormat.profile() != shared.profile()
            && defaultFormat.profile() == QSurfaceFormat::CoreProfile
            && defaultFormat.version() >= qMakePair(3, 2)) {
            qFatal("QWebEngine: Default QSurfaceFormat OpenGL profile is not compatible with the "
                   "global shared context OpenGL profile. Please make sure you set a compatible "
                   "QSurfaceFormat before the QtGui application instance is created.");
        }
        // With no shared context, or a non-core one, version and profile stay as QSurfaceFormat
        // constructs them.
        if (shared.profile() == QSurfaceFormat::CoreProfile) {
            format.setMajorVersion(defaultFormat.majorVersion());
            format.setMinorVersion(defaultFormat.minorVersion());
            format.setProfile(defaultFormat.profile());
        }
    }
    setFormat(format);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void AcceleratedWidgetContainer::setClearColor(const QColor &color)
{
    QQuickWidget::setClearColor(color);
    // Alpha 254 already counts as see-through; only 255 is opaque.
    setAttribute(Qt::WA_AlwaysStackOnTop, color.alpha() < 255);
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    update();
}

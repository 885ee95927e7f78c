#pragma once

#include <QColor>

#include <functional>

class QQuickWidget;

// Calls shows() once a rendering of the surface shows more than a plain background of the
// colour, queued so that the rendering reaches the window first, or after withinMs without one.
// A surface that cannot be read back counts as showing more at its first rendering.
void whenSurfaceShowsMoreThan(QQuickWidget *surface, const QColor &background, int withinMs,
                              const std::function<void()> &shows);

#pragma once

#include <QQuickWidget>

// A quick widget whose surface format matches the application's shared OpenGL context.
class AcceleratedWidgetContainer : public QQuickWidget
{
public:
    explicit AcceleratedWidgetContainer(QWidget *parent = nullptr);

    void initConfig();
    // A see-through colour keeps the widget on top of its siblings and not opaque.
    void setClearColor(const QColor &color);
};

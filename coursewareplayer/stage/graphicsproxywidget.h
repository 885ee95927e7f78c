#pragma once

#include <QGraphicsProxyWidget>
#include <QRectF>

namespace kivqplayer {

// The proxy through which element items embed widgets. It draws through an effect that paints
// its source unchanged, and can let presses inside an area go on to the items underneath.
class GraphicsProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(GraphicsProxyWidget)

public:
    explicit GraphicsProxyWidget(QGraphicsItem *parent = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags());

    // While set, key presses and releases are ignored instead of reaching the widget.
    bool ignoreKeyEvents = false;
    // While set, mouse events inside passThroughRect (proxy coordinates) reach the widget and
    // then go on to the items underneath.
    bool passMouseThrough = false;
    QRectF passThroughRect;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void passThrough(QGraphicsSceneMouseEvent *event) const;
};

} // namespace kivqplayer

/*
 * Declares the scene item that wraps the recording clock, showing it while it counts and passing
 * on its limit signal.
 */
#pragma once

#include <QGraphicsObject>

namespace kivqplayer {

class GraphicsProxyWidget;
class OralRecordTimeWidget;

// The recording time above the speaking button, 102 × 32, shown while it runs. GUI thread.
class OralRecordTipsItem : public QGraphicsObject
{
    Q_OBJECT
    Q_DISABLE_COPY(OralRecordTipsItem)

public:
    static constexpr int kWidth = 102;
    static constexpr int kHeight = 32;

    explicit OralRecordTipsItem(int limitMs, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void start();
    void stop();
    OralRecordTimeWidget *timeWidget() const { return m_time; }

signals:
    // Repeats the clock's own signal, so it can come again on later ticks until stop() is called.
    void stopped();

private:
    // Created without a parent, then handed to m_proxy.
    OralRecordTimeWidget *m_time;
    GraphicsProxyWidget *m_proxy;
};

} // namespace kivqplayer

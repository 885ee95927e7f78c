/*
 * Puts the recording clock widget into the graphics scene: start() and stop() pair the widget's
 * count with this item's visibility, and the widget's limit signal is passed on without stopping
 * anything here.
 */
#include "oralrecordtipsitem.h"
#include "oralrecordtimewidget.h"

#include "stage/graphicsproxywidget.h"

namespace kivqplayer {

OralRecordTipsItem::OralRecordTipsItem(int limitMs, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_time(new OralRecordTimeWidget(limitMs))
    , m_proxy(new GraphicsProxyWidget(this))
{
    m_proxy->setWidget(m_time);
    m_proxy->setGeometry(QRectF(0, 0, kWidth, kHeight));
    m_proxy->setFlag(ItemClipsToShape, false);
    connect(m_time, &OralRecordTimeWidget::stopped, this, &OralRecordTipsItem::stopped);
}

QRectF OralRecordTipsItem::boundingRect() const
{
    return QRectF(0, 0, kWidth, kHeight);
}

// Nothing is drawn here; the clock appears through the proxy child.
void OralRecordTipsItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }

void OralRecordTipsItem::start()
{
    m_time->start();
    show();
}

void OralRecordTipsItem::stop()
{
    m_time->stop();
    hide();
}

} // namespace kivqplayer

/*
 * Paints a table as one picture: each paint resolves the document's resource id to a path, loads
 * the picture for its size on the device and stretches it over the element's rectangle. An empty
 * path or a failed load draws nothing.
 */
#include "tableelementitem.h"
#include "shownpicture.h"

#include "runtime/element.h"

#include "model/elementtable.h"

#include <QPainter>
#include <QPixmap>

namespace kivqplayer {

TableElementItem::TableElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
    // Qt does not call paint() on an item while this flag is set.
    setFlag(ItemHasNoContents, false);
}

void TableElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const auto *table = dynamic_cast<const kiv::ElementTable *>(element()->coreElement);
    if (!table)
        return;
    const QString path
        = element()->resourceAbsoluteFilePath(QString::fromStdString(table->GetResId()));
    const QRectF area = originRect();
    // Device pixels: an area of 200 by 100 at ratio 1.5 asks for 300 by 150.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize shown(qRound(area.width() * ratio), qRound(area.height() * ratio));
    const QPixmap picture = path.isEmpty() ? QPixmap() : shownpicture::load(path, shown);
    if (picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(
        QRect(qRound(area.x()), qRound(area.y()), qRound(area.width()), qRound(area.height())),
        picture);
}

} // namespace kivqplayer

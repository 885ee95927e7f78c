#include "tableelementitem.h"

#include "runtime/element.h"

#include "model/elementtable.h"

#include <QPainter>
#include <QPixmap>

namespace kivqplayer {

TableElementItem::TableElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
{
    setFlag(ItemHasNoContents, false);
}

void TableElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const auto *table = dynamic_cast<const kiv::ElementTable *>(element()->coreElement);
    if (!table)
        return;
    const QString path
        = element()->resourceAbsoluteFilePath(QString::fromStdString(table->GetResId()));
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = originRect();
    painter->drawPixmap(
        QRect(qRound(area.x()), qRound(area.y()), qRound(area.width()), qRound(area.height())),
        picture);
}

} // namespace kivqplayer

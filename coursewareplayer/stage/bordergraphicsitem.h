#pragma once

#include <QGraphicsItem>

namespace kivqplayer {

// The frame of four corner pictures around a drop target while an element is dragged over it.
class BorderGraphicsItem : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 2000 };

    explicit BorderGraphicsItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    // Stands at the target's top-left corner with a margin of 14 on every side.
    void setTargetRect(const QRectF &target);
    QRectF boundingRect() const override { return m_frame; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_frame;
};

} // namespace kivqplayer

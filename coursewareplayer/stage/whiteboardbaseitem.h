#pragma once

#include <QGraphicsItem>
#include <QPen>
#include <QRect>
#include <QRectF>

namespace kiv {
struct WhiteData;
}

namespace kivqplayer {

// One drawing node of a whiteboard recording on the stage. The node stays the document's;
// its pen width and ratios are written into it, so a page shown again over the same nodes
// finds them applied. The kinds draw, in their board's coordinates; the base draws nothing.
// A node is no item of the scene: its board keeps it and draws it, in order, so that the
// finished ones can be kept in one picture and a paint does not walk them.
class WhiteBoardBaseItem : public QGraphicsItem
{
public:
    WhiteBoardBaseItem(kiv::WhiteData &node, QGraphicsItem *parent);
    WhiteBoardBaseItem(const WhiteBoardBaseItem &) = delete;
    WhiteBoardBaseItem &operator=(const WhiteBoardBaseItem &) = delete;

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    virtual void draw(QPainter &painter) const;

    kiv::WhiteData &node() const { return m_node; }
    // Changes whenever what the node draws may have changed.
    quint32 revision() const { return m_revision; }
    // The box with room for the pen on every side.
    virtual QRectF paintedRect() const;
    // The box of the node's points.
    void updateRect();
    // Applied when it differs from the node's by more than 0.01: scales the pen width.
    void setRatio(double ratio);
    void setFontRatio(double ratio);
    // The player's canvas width over the recording's, when both are known.
    void setCanvasWidth(double width);

protected:
    // Solid, of the node's colour and pen width, square cap, bevel join.
    QPen pen() const;
    // The integer box from the first point to the second; call with two points at least.
    QRect figureRect() const;
    // After the points, the pen width or the canvas scale changed.
    virtual void geometryChanged();
    // The widest line the node draws.
    virtual double lineWidth() const;

private:
    void changed();

    kiv::WhiteData &m_node;
    QRectF m_rect;
    quint32 m_revision = 0;
};

} // namespace kivqplayer

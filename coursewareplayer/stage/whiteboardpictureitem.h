#pragma once

#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <vector>

namespace kivqplayer {

class WhiteBoardBaseItem;

// What a whiteboard's nodes draw, painted for them, in their order, below them among the
// board's children. The shown nodes are kept as a picture at the painter's device resolution:
// a paint draws only the nodes shown since the last paint over it, so a board of many finished
// strokes costs one picture. It is made anew when an earlier node is hidden (a seek back, an
// erasure) or changed, or when the painter maps, sizes or sets up its drawing otherwise (a
// resize, a scale). Where a picture could not look the same (a painter with opacity or another
// composition mode, a device that is not a raster, a picture too large), the nodes are drawn
// directly.
// It has no shape: clicks and hovers find the board and its nodes as before. GUI thread only.
class WhiteBoardPictureItem : public QGraphicsItem
{
public:
    explicit WhiteBoardPictureItem(QGraphicsItem *board);

    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The nodes, in the board's coordinates, in drawing order; they do not paint themselves.
    void setNodes(const QList<WhiteBoardBaseItem *> &nodes);
    // After the nodes' geometry or pens changed.
    void nodesChanged();

private:
    // What decides how the nodes come out on the device.
    struct Setup
    {
        // To the device's pixels, and the pixels the nodes may cover.
        QTransform transform;
        QRect area;
        QPainter::RenderHints hints;
        QFont font;
        QPen pen;
        QBrush brush;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const Setup &other) const;
    };
    struct Drawn
    {
        const WhiteBoardBaseItem *node;
        quint32 revision;
        bool shown;
    };

    static bool canKeep(const QPainter &painter);
    Setup setupOf(const QPainter &painter) const;
    static void drawNode(QPainter &painter, const WhiteBoardBaseItem &node);
    bool stillDrawn() const;
    void start(const Setup &setup);
    void drop();

    QList<WhiteBoardBaseItem *> m_nodes;
    QRectF m_bounds;
    Setup m_setup;
    QImage m_picture;
    std::vector<Drawn> m_drawn;
    bool m_anyShown = false;
};

} // namespace kivqplayer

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

// What a whiteboard's nodes draw, painted for them, in their order, as the board's one child
// that paints. The shown nodes are kept as a picture at the painter's device resolution:
// a paint draws only the nodes shown since the last paint over it, so a board of many finished
// strokes costs one picture. It is made anew when an earlier node is hidden (a seek back, an
// erasure) or changed, or when the painter maps, sizes or sets up its drawing otherwise (a
// resize, a scale); each node is then laid in from a picture of its own, kept from when it was
// first drawn for that setup, rather than drawn again piece by piece. Where a picture could not
// look the same (a painter with opacity or another composition mode, a device that is not a raster,
// a picture too large), the nodes are drawn directly. It has no shape: clicks and hovers find the
// board as before. GUI thread only.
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
    // One node alone at the setup's device pixels, where it lies on the big picture.
    struct NodePicture
    {
        quint32 revision = 0;
        QImage image;
        QPoint at;
    };

    static bool canKeep(const QPainter &painter);
    Setup setupOf(const QPainter &painter) const;
    static void drawNode(QPainter &painter, const WhiteBoardBaseItem &node);
    void setUp(QPainter &painter, const QPoint &origin) const;
    // Lays node i onto the picture from its own, made first when missing or stale.
    void layNode(QPainter &onPicture, int i);
    bool stillDrawn() const;
    void start(const Setup &setup);
    void drop();

    QList<WhiteBoardBaseItem *> m_nodes;
    QRectF m_bounds;
    Setup m_setup;
    QImage m_picture;
    std::vector<Drawn> m_drawn;
    bool m_anyShown = false;
    // By node, for m_setup; their pixels together stay within a bound.
    std::vector<NodePicture> m_nodePictures;
    qint64 m_nodePixels = 0;
};

} // namespace kivqplayer

/*
 * Paints the nodes by way of two stores: one picture of the whole board, and one small picture for
 * each node within a pixel budget. paint() drives both: it compares the painter's setup and the
 * nodes' state with what was recorded, starts the big picture again if they differ, and then
 * appends what is new. m_drawn records the leading part of m_nodes that the big picture already
 * holds, so its length is also the index of the next node to lay. Pictures are valid only for
 * m_setup.
 */
#include "whiteboardpictureitem.h"
#include "whiteboardbaseitem.h"

#include <QPaintEngine>
#include <QPainterPath>

namespace kivqplayer {

namespace {

// A picture of more device pixels than this would cost more memory than the nodes cost time.
constexpr qint64 kLargestPicture = qint64(4096) * 4096;
// The nodes' own pictures together, at most as many pixels as the largest picture; the nodes
// beyond are drawn again whenever the picture is made anew.
constexpr qint64 kMostNodePixels = kLargestPicture;

} // namespace

bool WhiteBoardPictureItem::Setup::operator==(const Setup &other) const
{
    return transform == other.transform && area == other.area && hints == other.hints
        && font == other.font && pen == other.pen && brush == other.brush
        && background == other.background && backgroundMode == other.backgroundMode
        && direction == other.direction;
}

WhiteBoardPictureItem::WhiteBoardPictureItem(QGraphicsItem *board)
    : QGraphicsItem(board)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QPainterPath WhiteBoardPictureItem::shape() const
{
    return QPainterPath();
}

// Everything recorded goes, because m_drawn compares raw pointers: a new node at the address of a
// deleted one could otherwise pass for it.
void WhiteBoardPictureItem::setNodes(const QList<WhiteBoardBaseItem *> &nodes)
{
    m_nodes = nodes;
    drop();
    nodesChanged();
}

void WhiteBoardPictureItem::nodesChanged()
{
    // Must come before m_bounds changes, as the scene still files the item under its old
    // rectangle. No picture is dropped here: the next paint finds stale ones by revision and by
    // the setup's area.
    prepareGeometryChange();
    QRectF bounds;
    for (const WhiteBoardBaseItem *node : qAsConst(m_nodes))
        bounds |= node->paintedRect();
    m_bounds = bounds;
    update();
}

// The pictures are QImages, which Qt paints with its raster engine, so only that engine is
// accepted. The transform must be invertible because paint() undoes it to place the picture.
bool WhiteBoardPictureItem::canKeep(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && qFuzzyCompare(painter.opacity(), 1.0)
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && painter.deviceTransform().isInvertible();
}

WhiteBoardPictureItem::Setup WhiteBoardPictureItem::setupOf(const QPainter &painter) const
{
    Setup setup;
    setup.transform = painter.deviceTransform();
    // Rounded outwards, so that partly covered edge pixels are kept: a span from 10.4 to 20.2
    // becomes the 11 pixels 10 to 20.
    setup.area = setup.transform.mapRect(m_bounds).toAlignedRect();
    setup.hints = painter.renderHints();
    setup.font = painter.font();
    setup.pen = painter.pen();
    setup.brush = painter.brush();
    setup.background = painter.background();
    setup.backgroundMode = painter.backgroundMode();
    setup.direction = painter.layoutDirection();
    return setup;
}

void WhiteBoardPictureItem::drawNode(QPainter &painter, const WhiteBoardBaseItem &node)
{
    // Each node starts from the painter as the scene hands it to an item.
    painter.save();
    node.draw(painter);
    painter.restore();
}

// Checks only the nodes already recorded. With 5 of 8 recorded, showing node 6 keeps the picture,
// while hiding or showing node 2 does not: a late node 2 would land on top of its successors.
bool WhiteBoardPictureItem::stillDrawn() const
{
    if (m_drawn.size() > size_t(m_nodes.size()))
        return false;
    for (size_t i = 0; i < m_drawn.size(); ++i) {
        const WhiteBoardBaseItem *node = m_nodes.at(int(i));
        const Drawn &drawn = m_drawn[i];
        if (drawn.node != node || drawn.revision != node->revision()
            || drawn.shown != node->isVisible())
            return false;
    }
    return true;
}

void WhiteBoardPictureItem::start(const Setup &setup)
{
    // Compared before m_setup is overwritten. With an equal setup the nodes' own pictures survive,
    // so a seek back only lays them in again.
    if (!(setup == m_setup) || m_nodePictures.size() != size_t(m_nodes.size())) {
        m_nodePictures.assign(size_t(m_nodes.size()), NodePicture());
        m_nodePixels = 0;
    }
    m_setup = setup;
    if (m_picture.size() != setup.area.size())
        m_picture = QImage(setup.area.size(), QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    m_drawn.clear();
    m_anyShown = false;
}

void WhiteBoardPictureItem::drop()
{
    m_picture = QImage();
    m_drawn.clear();
    m_anyShown = false;
    m_nodePictures.clear();
    m_nodePixels = 0;
}

void WhiteBoardPictureItem::setUp(QPainter &painter, const QPoint &origin) const
{
    // The shift applies after the device transform and makes origin the image's pixel (0, 0): with
    // origin (300, 200), device pixel (310, 205) falls on (10, 5).
    painter.setTransform(m_setup.transform * QTransform::fromTranslate(-origin.x(), -origin.y()));
    painter.setRenderHints(m_setup.hints);
    painter.setFont(m_setup.font);
    painter.setPen(m_setup.pen);
    painter.setBrush(m_setup.brush);
    painter.setBackground(m_setup.background);
    painter.setBackgroundMode(m_setup.backgroundMode);
    painter.setLayoutDirection(m_setup.direction);
}

void WhiteBoardPictureItem::layNode(QPainter &onPicture, int i)
{
    const WhiteBoardBaseItem &node = *m_nodes.at(i);
    NodePicture &own = m_nodePictures[size_t(i)];
    if (own.image.isNull() || own.revision != node.revision()) {
        // The old picture's pixels leave the budget before the new ones are counted; a null image
        // takes off 0.
        m_nodePixels -= qint64(own.image.width()) * own.image.height();
        own = NodePicture();
        const QRect area
            = m_setup.transform.mapRect(node.paintedRect()).toAlignedRect() & m_setup.area;
        const qint64 pixels = qint64(area.width()) * area.height();
        // A node over the budget is drawn straight onto the big picture and its slot stays null,
        // so it is tried again when next laid.
        if (area.isEmpty() || m_nodePixels + pixels > kMostNodePixels)
            return drawNode(onPicture, node);
        own.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        own.image.fill(Qt::transparent);
        own.revision = node.revision();
        own.at = area.topLeft() - m_setup.area.topLeft();
        m_nodePixels += pixels;
        QPainter onOwn(&own.image);
        setUp(onOwn, area.topLeft());
        drawNode(onOwn, node);
    }
    onPicture.save();
    // The node's picture is in device pixels already, and its place is counted from the big
    // picture's corner; the board's transform would scale it twice.
    onPicture.resetTransform();
    onPicture.drawImage(own.at, own.image);
    onPicture.restore();
}

void WhiteBoardPictureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A default Setup has an empty area, which sends a painter that cannot be matched into the
    // direct branch below.
    const Setup setup = canKeep(*painter) ? setupOf(*painter) : Setup();
    if (setup.area.isEmpty()
        || qint64(setup.area.width()) * setup.area.height() > kLargestPicture) {
        drop();
        for (const WhiteBoardBaseItem *node : qAsConst(m_nodes)) {
            if (node->isVisible())
                drawNode(*painter, *node);
        }
        return;
    }
    if (m_picture.isNull() || !(setup == m_setup) || !stillDrawn())
        start(setup);
    // Up to the last shown node; those after it are still to come.
    int end = m_nodes.size();
    // Hidden nodes at the end stay unrecorded, so showing one later merely appends it. With nodes
    // 0 to 3 of 10 shown, end is 4. A hidden node between shown ones is recorded as hidden, and
    // showing it makes the picture anew.
    while (end > int(m_drawn.size()) && !m_nodes.at(end - 1)->isVisible())
        --end;
    if (end > int(m_drawn.size())) {
        QPainter onPicture(&m_picture);
        setUp(onPicture, setup.area.topLeft());
        for (int i = int(m_drawn.size()); i < end; ++i) {
            const WhiteBoardBaseItem *node = m_nodes.at(i);
            const bool shown = node->isVisible();
            if (shown)
                layNode(onPicture, i);
            m_drawn.push_back({ node, node->revision(), shown });
            m_anyShown |= shown;
        }
    }
    if (!m_anyShown)
        return;
    // One pixel of the picture on one of the device, where it was drawn for.
    painter->save();
    // The inverse cancels the full device transform, including what the painter applies after its
    // world transform; what remains is a plain shift to the area's corner, without resampling.
    painter->setWorldTransform(QTransform::fromTranslate(setup.area.left(), setup.area.top())
                               * setup.transform.inverted() * painter->worldTransform());
    painter->drawImage(QPointF(0, 0), m_picture);
    painter->restore();
}

} // namespace kivqplayer

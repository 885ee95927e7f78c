/*
 * Reads a whiteboard recording, makes one hidden item per supported node and hands the list to the
 * picture item that draws them. Loading and item creation are tried both when the resource is
 * ready and when the element updates; the loaded flag and the non-empty list keep either from
 * being repeated. After that, setCurrentTime() switches visibility by page time and updateItems()
 * rescales the nodes, and both tell the picture item what to redraw.
 */
#include "whiteboardcontaineritem.h"
#include "whiteboardbaseitem.h"
#include "whiteboardpictureitem.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/page.h"
#include "runtime/utility.h"

#include "model/elementwhiteboard.h"
#include "model/propertylayout.h"

#include "logstream.h"

namespace kivqplayer {

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;
constexpr int kAboveAll = 10000;

// The document's board: the runtime holds its elements read-only, but the recording is read
// into it and fitted in place.
kiv::ElementWhiteBoard *documentBoard(const Element *element)
{
    // Null when the element is not a whiteboard; the callers return early on that.
    return dynamic_cast<kiv::ElementWhiteBoard *>(const_cast<kiv::Element *>(element->coreElement));
}

} // namespace

WhiteBoardContainerItem::WhiteBoardContainerItem(LayerItem *layerItem, Element *element,
                                                 QGraphicsItem *parent)
    : ElementItem(layerItem, element, parent)
    , m_picture(new WhiteBoardPictureItem(this))
{
}

WhiteBoardContainerItem::~WhiteBoardContainerItem()
{
    // The items were created without a parent, so nothing else deletes them.
    qDeleteAll(m_strokeItems);
}

void WhiteBoardContainerItem::connectToLayerItem(LayerItem &)
{
    kiv::ElementWhiteBoard *board = documentBoard(element());
    if (!board)
        return;
    board->index = kAboveAll;
    board->GetLayout()->alpha = 100;
    element()->currentAlpha = 100;
}

void WhiteBoardContainerItem::loadRecording()
{
    kiv::ElementWhiteBoard *board = documentBoard(element());
    Page *page = element()->page();
    if (!board || board->loaded || !page || !page->courseware())
        return;
    const QString path = page->courseware()->resourceAbsoluteFilePath(
        QString::fromStdString(board->resId), QStringLiteral("json"));
    utility::initWhiteBoardFromFile(*board, path, page->startTime());
}

void WhiteBoardContainerItem::createItems()
{
    kiv::ElementWhiteBoard *board = documentBoard(element());
    if (!board || !m_strokeItems.isEmpty())
        return;
    for (auto &entry : board->nodes) {
        for (kiv::WhiteData &node : entry.second) {
            // The item keeps a reference to the node, so the board's nodes must not move or go
            // away while the items live.
            WhiteBoardBaseItem *item = m_factoryManager.createItem(node, nullptr);
            if (!item) {
                kivqbase::logStream(0) << "can not find white board type:" << node.kind;
                continue;
            }
            m_strokeItems.append(item);
            item->updateRect();
            // Hidden until setCurrentTime() finds the page time inside the node's window.
            item->hide();
        }
    }
    m_picture->setNodes(m_strokeItems);
}

void WhiteBoardContainerItem::onResourceReady()
{
    loadRecording();
    createItems();
}

void WhiteBoardContainerItem::onUpdateFromElement()
{
    loadRecording();
    // boundingRect() returns m_canvasRect, so this has to come before the assignments below.
    prepareGeometryChange();
    const Page *page = element()->page();
    const QRectF image = page ? utility::calcFirstImageRect(*page) : QRectF();
    // Without a usable image the canvas is centred on the page: a page of 1920 x 1080 puts its
    // corner at 320, 180. Without a page the old rectangle stays.
    if (image.width() > 0 && image.height() > 0)
        m_canvasRect = image;
    else if (page)
        m_canvasRect = QRectF((page->width() - kCanvasWidth) / 2,
                              (page->height() - kCanvasHeight) / 2, kCanvasWidth, kCanvasHeight);
    createItems();
}

void WhiteBoardContainerItem::setCurrentTime(qint64 pageTimeMs)
{
    QRectF changed;
    for (WhiteBoardBaseItem *item : qAsConst(m_strokeItems)) {
        const kiv::WhiteData &node = item->node();
        // Both ends count, and an erase time of 0 means the node stays. Drawn at 1000 and erased
        // at 5000, it shows at 5000 and is gone at 5001.
        const bool shown
            = node.drawTime <= pageTimeMs && (node.eraseTime == 0 || pageTimeMs <= node.eraseTime);
        if (shown != item->isVisible()) {
            item->setVisible(shown);
            // Nodes that appear and nodes that vanish both add their area, since either changes
            // the picture.
            changed |= item->paintedRect();
        }
    }
    // The nodes have no contents: showing or hiding one repaints nothing by itself.
    if (!changed.isEmpty())
        m_picture->update(changed);
}

void WhiteBoardContainerItem::updateItems(double ratio, double fontRatio, double canvasWidth)
{
    for (WhiteBoardBaseItem *item : qAsConst(m_strokeItems)) {
        item->setRatio(ratio);
        item->setFontRatio(fontRatio);
        item->setCanvasWidth(canvasWidth);
        // Comes after the setters because it raises the revision even when only the font ratio
        // changed.
        item->updateRect();
    }
    m_picture->nodesChanged();
}

} // namespace kivqplayer

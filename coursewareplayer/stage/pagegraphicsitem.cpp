/*
 * Builds the graphics tree of one runtime page, with a background, a laser dot where one is due
 * and an item per layer, and spreads calls over the layer items. setPage() takes the old tree down
 * before it builds the new one. m_layerItems finds an item by its layer and m_layerOrder gives the
 * order of every walk, so the two must change together. Requests of the layer items travel up as
 * signals of this item. Visibility is written to the runtime layer first, whose signal then shows
 * or hides the item.
 */
#include "pagegraphicsitem.h"
#include "contentframeitem.h"
#include "elementitem.h"
#include "event.h"
#include "layeritem.h"
#include "pagegraphicsscene.h"
#include "shownpicture.h"
#include "whiteboardlaseritem.h"

#include "runtime/courseware.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"

#include "model/effect.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"

#include "textutility.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>
#include <QPixmap>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace kivqplayer {

namespace {

// The fitted board size is divided by these two figures to get the scale for the page's points.
constexpr double kBoardWidth = 630;
constexpr double kBoardHeight = 495;

} // namespace

PageGraphicsItem::PageGraphicsItem(ElementItemFactoryManager *factory, StageHost *host,
                                   QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_factory(factory)
    , m_host(host)
{
    // Qt skips paint() for an item without contents; all that is seen comes from the children.
    setFlag(ItemHasNoContents);
    setFlag(ItemClipsChildrenToShape, false);
    setFlag(ItemClipsToShape, false);
}

PageGraphicsItem::~PageGraphicsItem()
{
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    // Done here and not left to the base class, which would delete the children when this part of
    // the object is already gone.
    clear();
}

void PageGraphicsItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }

// Relies on each layer in m_layerOrder having its item in the table: the callback gets the pointer
// unchecked.
template<typename Apply> void PageGraphicsItem::forEachLayerItem(Apply apply) const
{
    for (Layer *layer : m_layerOrder)
        apply(m_layerItems.value(layer));
}

void PageGraphicsItem::clear()
{
    // Layer items are stopped rather than hidden: hiding would write a hidden layer into the
    // runtime page, which would then come back without it. They are deleted while their
    // relays still stand, so the reports of dying items get out.
    for (Layer *layer : qAsConst(m_layerOrder)) {
        LayerItem *item = m_layerItems.value(layer);
        // The runtime layer is not deleted with its item. If its page were set again later, a
        // connection left here would make each visibility change arrive twice.
        disconnect(layer, nullptr, this, nullptr);
        item->stop();
        delete item;
    }
    m_layerItems.clear();
    m_layerOrder.clear();
    delete m_background;
    // refresh() and contentBoundingRect() test this pointer and tick() tests m_laser, so both must
    // be null when their items are gone.
    m_background = nullptr;
    delete m_laser;
    m_laser = nullptr;
}

// A null page only clears the tree. Setting the same page again does nothing, so a full rebuild
// needs a null page in between.
void PageGraphicsItem::setPage(Page *page)
{
    if (page == m_page)
        return;
    if (m_page) {
        disconnect(m_page, nullptr, this, nullptr);
        clear();
    }
    m_page = page;
    if (!page)
        return;
    buildLaser();
    buildBackground();
    for (Layer *layer : page->layers())
        addLayerItem(layer);
    prepareGeometryChange();
    // Needs the layer items, because it looks among them for the whiteboard and for the image it
    // is fitted to.
    updateWhiteBoard();
    update();
    // Connected last, so changes the page reports while the items are being built are not relayed
    // to them.
    connect(page, &Page::elementChanged, this, &PageGraphicsItem::onElementChanged);
}

void PageGraphicsItem::buildLaser()
{
    // The track follows the story's pages; a panel's page is never ticked and would keep the
    // dot at its first place.
    if (parentItem())
        return;
    kiv::LaserManager *manager = m_page->courseware()->laserManager();
    if (!manager || manager->GetLaserCount() <= 0)
        return;
    m_laser = new WhiteBoardLaserItem(manager, this);
    // Layer items use their layer's index as z value, so the dot lies above the layers with an
    // index below 1000.
    m_laser->setZValue(1000);
    m_laser->setPos(100, 100);
    m_laser->setVisible(true);
}

// Needs both m_laser and m_page, which tick() has checked. The time counts from the start of the
// page, while the track counts over the story: 2000 on a page that starts at 30000 asks for 32000.
void PageGraphicsItem::moveLaser(qint64 time)
{
    m_laser->currentTimeChange(time + m_page->startTime());
    const QPointF now = m_laser->scenePos();
    const QRectF bounds = m_laser->boundingRect();
    // Spans the old and the new place, so that the dot is also wiped where it was: a move from x
    // 100 to x 160 with a dot 20 wide repaints a width of 80.
    const QRectF swept(qMin(now.x(), m_lastLaserPoint.x()), qMin(now.y(), m_lastLaserPoint.y()),
                       qAbs(now.x() - m_lastLaserPoint.x()) + bounds.width(),
                       qAbs(now.y() - m_lastLaserPoint.y()) + bounds.height());
    if (QGraphicsScene *owner = scene())
        owner->update(swept);
    m_lastLaserPoint = now;
}

void PageGraphicsItem::buildBackground()
{
    m_background = new ContentFrameItem(this);
    m_background->setFlags(ItemClipsChildrenToShape | ItemNegativeZStacksBehindParent);
    m_background->setZValue(-100);
    m_background->setRect(0, 0, m_page->contentWidth(), m_page->contentHeight());
    m_background->setPen(Qt::NoPen);
    // A page numbered below zero gets neither picture nor colour here, but its frame still gives
    // contentBoundingRect() a size.
    if (m_page->value()->number < 0)
        return;
    const QString picture = m_page->backgroundImage();
    // A picture takes precedence over the colour, and white stands in for an invalid colour.
    if (!picture.isEmpty()) {
        m_background->setPixmap(shownpicture::load(picture));
        return;
    }
    const QColor colour = m_page->backgroundColor();
    m_background->setBrush(colour.isValid() ? colour : QColor(Qt::white));
    m_background->setPixmap(QPixmap());
}

void PageGraphicsItem::addLayerItem(Layer *layer)
{
    auto *item = new LayerItem(*m_factory, m_host, *layer, this);
    // Entered before the elements are built, so that a signal raised during the building finds
    // this item when a handler walks the layers.
    m_layerItems.insert(layer, item);
    m_layerOrder.append(layer);
    item->setZValue(layer->value()->index);
    // Set before the layer's signal is connected below, so the starting state sends no shown or
    // hidden event.
    item->setVisible(layer->currentVisible());
    connect(item, &LayerItem::nextPageRequested, this, &PageGraphicsItem::nextPageRequested);
    connect(item, &LayerItem::prevPageRequested, this, &PageGraphicsItem::prevPageRequested);
    connect(item, &LayerItem::replayRequested, this, &PageGraphicsItem::replayRequested);
    connect(item, &LayerItem::downloadResourceRequested, this,
            &PageGraphicsItem::downloadResourceRequested);
    connect(item, &LayerItem::reportRequested, this, &PageGraphicsItem::reportRequested);
    connect(item, &LayerItem::elementItemsRemoved, this, &PageGraphicsItem::elementItemsRemoved);
    connect(item, &LayerItem::viewImageRequested, this, &PageGraphicsItem::viewImageRequested);
    connect(item, &LayerItem::itemClicked, this, &PageGraphicsItem::choiceItemClicked);
    // The lambda adds the sending item, which the handler has to leave out when it clears the
    // others.
    connect(item, &LayerItem::selectionChanged, this,
            [this, item](const QString &text, const QRectF &start, const QRectF &end,
                         const QRectF &line) {
                onLayerSelectionChanged(item, text, start, end, line);
            });
    connect(item, &LayerItem::aboutToRecord, this,
            [this, item](Element *element) { onOralAboutToRecord(item, element); });
    connect(layer, &Layer::visibleChanged, this, [this, layer] { onLayerVisibleChanged(layer); });
    item->buildElementItems();
}

void PageGraphicsItem::tick(qint64 time)
{
    if (!m_page)
        return;
    forEachLayerItem([time](LayerItem *item) { item->tick(time); });
    if (m_laser)
        moveLaser(time);
}

// A jump is treated as a tick at the new time: the layer items get tick(), not their own seek().
void PageGraphicsItem::seek(qint64 time)
{
    tick(time);
}

void PageGraphicsItem::refresh()
{
    if (m_page && m_background) {
        const QString picture = m_page->backgroundImage();
        // The picture is loaded again because its file may have changed or arrived; a colour needs
        // no reloading.
        if (!picture.isEmpty())
            m_background->setPixmap(shownpicture::load(picture));
    }
    for (Layer *layer : qAsConst(m_layerOrder))
        m_layerItems.value(layer)->refresh();
    // The board's scale depends on the image item, so it is worked out once the layers have been
    // refreshed.
    updateWhiteBoard();
}

void PageGraphicsItem::notifyElementResourceReady(int elementId)
{
    if (!m_page)
        return;
    Element *element = m_page->courseware()->elementById(m_page->id(), elementId, true);
    ElementItem *found = nullptr;
    for (Layer *layer : qAsConst(m_layerOrder)) {
        if ((found = m_layerItems.value(layer)->elementItem(element)))
            break;
    }
    // An unknown id gives a null element, for which no layer has an item. Past this test the
    // element is valid.
    if (!found)
        return;
    // The notice goes to the layer the element itself names, which need not be the one that found
    // it. If this page has no item for that layer, nothing more happens.
    LayerItem *own = m_layerItems.value(element->layer());
    if (!own)
        return;
    own->notifyElementResourceReady(elementId);
    if (found->elementType() == QLatin1String("whiteboard"))
        updateWhiteBoard();
}

// The page's own elements, group members included, are asked first and the layer items after them.
// An id used both here and in a panel's page therefore gives this item.
PageGraphicsItem *PageGraphicsItem::pageItemByElementId(int elementId) const
{
    if (!m_page)
        return nullptr;
    if (m_page->courseware()->elementById(m_page->id(), elementId, true))
        return const_cast<PageGraphicsItem *>(this);
    for (Layer *layer : m_layerOrder) {
        if (PageGraphicsItem *found = m_layerItems.value(layer)->pageItemByElementId(elementId))
            return found;
    }
    return nullptr;
}

ElementItem *PageGraphicsItem::elementItem(Element *element) const
{
    for (Layer *layer : m_layerOrder) {
        if (ElementItem *found = m_layerItems.value(layer)->elementItem(element))
            return found;
    }
    return nullptr;
}

ElementItem *PageGraphicsItem::elementItemById(int pageId, int elementId, bool searchGroups) const
{
    if (!m_page)
        return nullptr;
    // A failed look-up may be passed on as it is, since a null element finds no item.
    return elementItem(m_page->courseware()->elementById(pageId, elementId, searchGroups));
}

LayerItem *PageGraphicsItem::layerItem(Layer *layer) const
{
    return m_page ? m_layerItems.value(layer) : nullptr;
}

// For an element inside a dynamic panel's page this is the layer that holds the panel, not the
// element's own layer.
LayerItem *PageGraphicsItem::layerItemByElement(Element *element) const
{
    for (Layer *layer : m_layerOrder) {
        LayerItem *item = m_layerItems.value(layer);
        if (item->elementItem(element))
            return item;
    }
    return nullptr;
}

double PageGraphicsItem::maxElementItemZValue(Layer *layer) const
{
    const LayerItem *item = m_layerItems.value(layer);
    // An unknown layer gives 1.0, below the 10 that a known layer gives at least.
    return item ? item->maxElementItemZValue() : 1.0;
}

QRectF PageGraphicsItem::contentBoundingRect() const
{
    return m_background ? m_background->sceneBoundingRect() : QRectF();
}

// Changes the runtime layers only; the items follow through onLayerVisibleChanged(). The exclusive
// flag counts only when showing: with a base layer and layers 2 and 3, showing 3 exclusively hides
// 2 and leaves the base layer alone.
void PageGraphicsItem::setLayerVisible(int layerId, bool visible, bool exclusive)
{
    if (!m_page)
        return;
    Layer *target = m_page->layerById(layerId);
    if (!target)
        return;
    target->setCurrentVisible(visible, nullptr, true);
    if (!visible || !exclusive)
        return;
    for (Layer *layer : m_page->layers()) {
        if (layer != target && !layer->isBaseLayer())
            layer->setCurrentVisible(false, nullptr, true);
    }
}

void PageGraphicsItem::setAllLayersVisible(bool visible)
{
    if (!m_page)
        return;
    for (Layer *layer : m_page->layers()) {
        if (!layer->isBaseLayer())
            layer->setCurrentVisible(visible, nullptr, true);
    }
}

void PageGraphicsItem::onLayerVisibleChanged(Layer *layer)
{
    const bool visible = layer->currentVisible();
    Event event;
    event.type = visible ? Event::LayerShown : Event::LayerHidden;
    event.pageId = layer->page()->id();
    event.layerId = layer->id();
    // A layer event carries the layer's id in the element field too.
    event.elementId = layer->id();
    event.argument = 0;
    // Sent before the item changes, so a directly connected receiver still meets the item in its
    // old state, while the runtime layer already has the new one. In a scene of another class no
    // event is sent.
    if (auto *owner = qobject_cast<PageGraphicsScene *>(scene()))
        emit owner->eventTriggered(event);
    if (LayerItem *item = m_layerItems.value(layer))
        item->setVisible(visible);
}

void PageGraphicsItem::setElementItemsVisible(const QList<Element *> &elements, bool visible)
{
    for (Element *element : elements) {
        ElementItem *item = elementItem(element);
        if (!item)
            continue;
        if (visible) {
            // Only showing needs a core element; hiding works without one.
            if (!element->coreElement)
                continue;
            // Alpha is a percentage: 80 gives an opacity of 0.8.
            item->setOpacity(element->alpha() * 0.01);
            item->setVisible(true);
        } else {
            // This opacity stays on the hidden item. Showing it again through this method restores
            // the element's alpha, whereas setVisible() alone would leave it almost transparent.
            item->setOpacity(0.01);
            item->setVisible(false);
        }
    }
}

// Calls apply for each element that has an item with a text editor and skips the rest. The
// editor's signals are blocked meanwhile, so that formatting does not pass for typing, and the
// former blocking state is put back, which keeps an outer block intact.
template<typename Apply>
void PageGraphicsItem::forEachTextEdit(const QHash<Element *, QList<Effect>> &effects,
                                       Apply apply) const
{
    for (auto entry = effects.cbegin(); entry != effects.cend(); ++entry) {
        LayerItem *layerItem = layerItemByElement(entry.key());
        ElementItem *item = layerItem ? layerItem->elementItem(entry.key()) : nullptr;
        QTextEdit *edit = item ? item->textEdit() : nullptr;
        if (!edit)
            continue;
        const bool blocked = edit->blockSignals(true);
        apply(edit, entry.value());
        edit->blockSignals(blocked);
    }
}

void PageGraphicsItem::hidePartText(const QHash<Element *, QList<Effect>> &effects)
{
    forEachTextEdit(effects, [](QTextEdit *edit, const QList<Effect> &list) {
        const int count = edit->document()->characterCount();
        if (count < 1)
            return;
        for (const Effect &effect : list) {
            const int start = effect.startLetter(), end = effect.endLetter();
            // For a fill, an end of 0 becomes the character count: 0 and 0 in a document of 20
            // characters passes 0 and 20. For the other effects 0 and 0 names no part of the text
            // and is skipped.
            if (effect.effectValue() == kiv::Effect::TextFill)
                kivqbase::text_utility::setTextFillEffect(edit, start, end == 0 ? count : end,
                                                          false);
            else if (start != 0 || end != 0)
                kivqbase::text_utility::setTextForegroundAlpha(edit, start, end, 1);
        }
    });
}

void PageGraphicsItem::showPartText(const QHash<Element *, QList<Effect>> &effects)
{
    forEachTextEdit(effects, [](QTextEdit *edit, const QList<Effect> &list) {
        if (edit->toPlainText().isEmpty())
            return;
        for (const Effect &effect : list) {
            // The kind of effect is not asked here, so a fill that names a range gets full alpha
            // as well.
            if (effect.startLetter() != 0 || effect.endLetter() != 0)
                kivqbase::text_utility::setTextForegroundAlpha(edit, effect.startLetter(),
                                                               effect.endLetter(), 255);
        }
    });
}

void PageGraphicsItem::setPartTextFill(const QHash<Element *, QList<Effect>> &effects, bool fill)
{
    forEachTextEdit(effects, [fill](QTextEdit *edit, const QList<Effect> &list) {
        QScrollBar *bar = edit->verticalScrollBar();
        // Whatever the new formats do to the scroll position is undone at the end, so the reader's
        // place in a long text is kept.
        const int scrolled = bar->value();
        // QTextDocument also counts the closing paragraph separator: 19 letters give 20, and an
        // empty text gives 1.
        const int count = edit->document()->characterCount();
        if (count >= 1) {
            for (const Effect &effect : list) {
                if (effect.effectValue() != kiv::Effect::TextFill)
                    continue;
                const int start = effect.startLetter();
                int end = effect.endLetter();
                if (start == 0 && end == 0)
                    end = count;
                kivqbase::text_utility::setTextFillEffect(edit, start, end, fill);
            }
        }
        bar->setValue(scrolled);
    });
}

void PageGraphicsItem::clearSelection()
{
    forEachLayerItem([](LayerItem *item) { item->clearSelection(); });
}

void PageGraphicsItem::pause()
{
    forEachLayerItem([](LayerItem *item) { item->pause(); });
}

void PageGraphicsItem::stop()
{
    forEachLayerItem([](LayerItem *item) { item->stop(); });
}

void PageGraphicsItem::setOriginState()
{
    forEachLayerItem([](LayerItem *item) { item->setOriginState(); });
}

void PageGraphicsItem::stopVideoItems()
{
    forEachLayerItem([](LayerItem *item) { item->stopVideoItems(); });
}

void PageGraphicsItem::stopOralItems(Element *except)
{
    forEachLayerItem([except](LayerItem *item) { item->stopOralItems(except); });
}

void PageGraphicsItem::updateCursor()
{
    forEachLayerItem([](LayerItem *item) { item->updateCursor(); });
}

void PageGraphicsItem::saveRecords()
{
    if (m_page)
        forEachLayerItem([](LayerItem *item) { item->saveRecords(); });
}

void PageGraphicsItem::restoreRecords()
{
    forEachLayerItem([](LayerItem *item) { item->restoreRecords(); });
}

void PageGraphicsItem::clearAssignment()
{
    forEachLayerItem([](LayerItem *item) { item->clearAssignment(); });
}

void PageGraphicsItem::restoreAssignment()
{
    forEachLayerItem([](LayerItem *item) { item->restoreAssignment(); });
}

// Fills in the box the board is to fit, its origin and the ratio to keep. False means a box
// without area, which updateWhiteBoard() must not divide by.
bool PageGraphicsItem::whiteBoardBox(const ElementItem &board, QRectF &box, QPointF &origin,
                                     double &ratio) const
{
    // The image the whiteboard's canvas is taken from: the first of the last layer that has
    // one. One without a width or a height gives no ratio; the page's box serves then.
    Element *image = nullptr;
    for (Layer *layer : m_page->layers()) {
        for (Element *element : layer->elements()) {
            if (element->type() == QLatin1String("image")) {
                image = element;
                // Leaves only the inner loop, so an image in a later layer replaces this one.
                break;
            }
        }
    }
    const QRect layout = image ? image->rect() : QRect();
    const ElementItem *imageItem
        = layout.width() > 0 && layout.height() > 0 ? elementItem(image) : nullptr;
    ratio = 16.0 / 9.0;
    if (imageItem) {
        ratio = double(layout.width()) / layout.height();
        box = imageItem->imageRect();
        origin = board.mapToScene(board.boundingRect().topLeft());
    } else {
        const QRectF page = mapRectToScene(QRectF(0, 0, m_page->width(), m_page->height()));
        // The box is 4 to 3, as high as the page and centred across it: a page of 1280 by 720
        // gives a width of 960 and an origin at x 160.
        const int width = int(4 * page.height() / 3);
        box = QRectF(0, 0, width, page.height());
        origin = QPointF((page.width() - width) / 2, 0);
    }
    return box.width() > 0 && box.height() > 0;
}

void PageGraphicsItem::updateWhiteBoard()
{
    if (!m_page)
        return;
    ElementItem *board = nullptr;
    for (Layer *layer : qAsConst(m_layerOrder)) {
        // The first layer with a whiteboard decides; further boards on the page are not updated
        // here.
        if ((board = m_layerItems.value(layer)->typeElementItem(QStringLiteral("whiteboard"))))
            break;
    }
    QRectF box;
    QPointF origin;
    double ratio;
    if (!board || !whiteBoardBox(*board, box, origin, ratio))
        return;
    // The largest size of the wanted ratio inside the box. At 16 to 9 a box of 960 by 720 is
    // limited by its width and one of 1200 by 540 by its height, and both give 960 by 540.
    const QSizeF fitted = box.width() / box.height() > ratio
        ? QSizeF(ratio * box.height(), box.height())
        : QSizeF(box.width(), box.width() / ratio);
    // For 960 by 540 the scales are about 1.52 and 1.09. They may differ, which is why the board's
    // items also get the smaller one.
    const double scaleX = fitted.width() / kBoardWidth;
    const double scaleY = fitted.height() / kBoardHeight;
    // The points are moved into the model once; a figure that is no number would stay.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(origin.x())
        || !std::isfinite(origin.y()))
        return;
    m_page->resetPonits(scaleX, scaleY, origin.x(), origin.y());
    board->updateItems(scaleX, qMin(scaleX, scaleY), fitted.width());
}

void PageGraphicsItem::onElementChanged(Element *element, int code, void *sender)
{
    for (Layer *layer : qAsConst(m_layerOrder)) {
        LayerItem *item = m_layerItems.value(layer);
        // The first layer that can reach the element handles the change and ends the search; a
        // change inside a panel's page arrives through the layer holding the panel.
        if (item->elementItem(element)) {
            item->onElementChanged(element, code, sender);
            return;
        }
    }
}

void PageGraphicsItem::onLayerSelectionChanged(LayerItem *sender, const QString &text,
                                               const QRectF &start, const QRectF &end,
                                               const QRectF &lineRect)
{
    for (Layer *layer : qAsConst(m_layerOrder)) {
        LayerItem *item = m_layerItems.value(layer);
        // The sender is passed over, since clearing it would drop the selection that was just
        // made.
        if (item != sender)
            item->clearTextSelection(nullptr);
    }
    emit selectionChanged(text, start, end, lineRect);
}

void PageGraphicsItem::onOralAboutToRecord(LayerItem *sender, Element *element)
{
    for (Layer *layer : qAsConst(m_layerOrder)) {
        LayerItem *item = m_layerItems.value(layer);
        // Recordings in the other layers are stopped before the signal goes up, so its receivers
        // act after that.
        if (item != sender)
            item->stopOralItems(element);
    }
    emit aboutToRecord(element);
}

// The search begins with the item itself, so an item of the wanted type is its own answer. A null
// item gives null.
QGraphicsItem *PageGraphicsItem::ancestorItem(QGraphicsItem *item, int type)
{
    for (; item; item = item->parentItem()) {
        if (item->type() == type)
            return item;
    }
    return nullptr;
}

QList<QGraphicsItem *> PageGraphicsItem::ancestorItems(const QList<QGraphicsItem *> &items,
                                                       int type)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : items) {
        QGraphicsItem *ancestor = ancestorItem(item, type);
        // An ancestor is listed once, at its first appearance: three items, two of them in the
        // same element, give two entries.
        if (ancestor && !found.contains(ancestor))
            found.append(ancestor);
    }
    return found;
}

ElementItem *PageGraphicsItem::ancestorElementItem(QGraphicsItem *item)
{
    // The cast rests on type() alone, so only classes derived from ElementItem may return that
    // value.
    return static_cast<ElementItem *>(ancestorItem(item, ElementItem::Type));
}

QList<ElementItem *> PageGraphicsItem::ancestorElementItems(const QList<QGraphicsItem *> &items)
{
    QList<ElementItem *> found;
    for (QGraphicsItem *item : ancestorItems(items, ElementItem::Type))
        found.append(static_cast<ElementItem *>(item));
    return found;
}

} // namespace kivqplayer

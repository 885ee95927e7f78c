/*
 * Forwards the player's calls to the item tree of the current page and passes that tree's signals
 * on to the view. setPage() deletes the old tree, empties the scene, then creates, connects and
 * fills a new PageGraphicsItem; between pages m_pageItem is null. The forwarding methods test that
 * pointer, so without a page they do nothing or return null, false, an empty rectangle or 1.0. The
 * hover border is a separate top-level item, made on first use and lost with each page change.
 */
#include "pagegraphicsscene.h"
#include "bordergraphicsitem.h"
#include "elementitem.h"
#include "pagegraphicsitem.h"

#include "runtime/courseware.h"
#include "runtime/page.h"

#include <QGraphicsSceneMouseEvent>
#include <QTimer>

namespace kivqplayer {

PageGraphicsScene::PageGraphicsScene(ElementItemFactoryManager *factoryManager, StageHost *host,
                                     RequestTransport *transport, QObject *parent)
    : QGraphicsScene(parent)
    , m_factoryManager(factoryManager)
    , m_host(host)
    , m_transport(transport)
{
    // PageView passes eventTriggered on through a queued connection, which can carry an Event only
    // once its type is registered.
    Event::registerMetaType();
}

PageGraphicsScene::~PageGraphicsScene()
{
    // While this scene's signals still stand, for the reports of dying items.
    removePageItem();
}

void PageGraphicsScene::removePageItem()
{
    if (!m_pageItem)
        return;
    // Deleted before it is disconnected, so that what its items report while they die still
    // reaches the scene's signals.
    PageGraphicsItem *old = m_pageItem;
    // Without an index to keep, a page of a hundred thousand items goes in a moment.
    const ItemIndexMethod indexing = itemIndexMethod();
    setItemIndexMethod(NoIndex);
    // Cleared before the delete, so that a call coming back into the scene from a dying item finds
    // no page item rather than a half destroyed one.
    m_pageItem = nullptr;
    delete old;
    setItemIndexMethod(indexing);
}

// Setting the same page again returns at once and rebuilds nothing. While the old items die m_page
// still names the old page; it changes only when the scene is empty.
void PageGraphicsScene::setPage(Page *page)
{
    if (page == m_page)
        return;
    // The focused item loses the focus while it is still whole, not in the middle of its deletion.
    if (QGraphicsItem *focused = focusItem())
        focused->clearFocus();
    removePageItem();
    // clear() deletes the border item along with whatever else is left in the scene, so the
    // pointer has to be dropped; showBorderItem() makes a new one when needed.
    m_borderItem = nullptr;
    clear();
    m_page = page;
    if (!page)
        return;
    m_pageItem = new PageGraphicsItem(m_factoryManager, m_host, nullptr);
    addItem(m_pageItem);
    connect(m_pageItem, &PageGraphicsItem::choiceItemClicked, this,
            &PageGraphicsScene::choiceItemClicked);
    connect(m_pageItem, &PageGraphicsItem::selectionChanged, this,
            &PageGraphicsScene::selectionChanged);
    connect(m_pageItem, &PageGraphicsItem::downloadResourceRequested, this,
            &PageGraphicsScene::downloadResourceRequested);
    connect(m_pageItem, &PageGraphicsItem::viewImageRequested, this,
            &PageGraphicsScene::viewImageRequested);
    connect(m_pageItem, &PageGraphicsItem::nextPageRequested, this,
            &PageGraphicsScene::nextPageRequested);
    connect(m_pageItem, &PageGraphicsItem::prevPageRequested, this,
            &PageGraphicsScene::prevPageRequested);
    connect(m_pageItem, &PageGraphicsItem::replayRequested, this,
            &PageGraphicsScene::replayRequested);
    connect(m_pageItem, &PageGraphicsItem::reportRequested, this,
            &PageGraphicsScene::reportRequested);
    m_pageItem->setZValue(-1.0);
    // Comes after the connections, so that what the items emit while they are being built, such as
    // download requests, already reaches the scene's signals.
    m_pageItem->setPage(page);
    // One more repaint shortly after the build. With the scene as context object the timer's call
    // is dropped if the scene dies first.
    QTimer::singleShot(50, this, [this] { update(); });
}

void PageGraphicsScene::tick(qint64 time)
{
    if (!m_pageItem)
        return;
    m_pageItem->tick(time);
    update();
}

void PageGraphicsScene::seek(qint64 time)
{
    if (m_pageItem)
        m_pageItem->seek(time);
}

void PageGraphicsScene::pause()
{
    if (m_pageItem)
        m_pageItem->pause();
}

void PageGraphicsScene::stop()
{
    if (m_pageItem)
        m_pageItem->stop();
}

void PageGraphicsScene::setOriginState()
{
    if (m_pageItem)
        m_pageItem->setOriginState();
}

void PageGraphicsScene::refresh()
{
    if (m_pageItem && m_page)
        m_pageItem->refresh();
}

void PageGraphicsScene::saveRecords()
{
    if (m_pageItem)
        m_pageItem->saveRecords();
}

void PageGraphicsScene::restoreRecords()
{
    if (m_pageItem)
        m_pageItem->restoreRecords();
}

void PageGraphicsScene::clearAssignment()
{
    if (m_pageItem)
        m_pageItem->clearAssignment();
}

void PageGraphicsScene::restoreAssignment()
{
    if (m_pageItem)
        m_pageItem->restoreAssignment();
}

ElementItem *PageGraphicsScene::elementItem(Element *element) const
{
    return m_pageItem ? m_pageItem->elementItem(element) : nullptr;
}

ElementItem *PageGraphicsScene::elementItem(int pageId, int elementId, bool searchGroups) const
{
    return m_pageItem ? m_pageItem->elementItemById(pageId, elementId, searchGroups) : nullptr;
}

void PageGraphicsScene::setElementItemsVisible(const QList<Element *> &elements, bool visible)
{
    if (m_pageItem)
        m_pageItem->setElementItemsVisible(elements, visible);
}

void PageGraphicsScene::hidePartTexts(const QHash<Element *, QList<Effect>> &effects)
{
    if (m_pageItem)
        m_pageItem->hidePartText(effects);
}

void PageGraphicsScene::showPartTexts(const QHash<Element *, QList<Effect>> &effects)
{
    if (m_pageItem)
        m_pageItem->showPartText(effects);
}

void PageGraphicsScene::setPartTextFills(const QHash<Element *, QList<Effect>> &effects, bool fill)
{
    if (m_pageItem)
        m_pageItem->setPartTextFill(effects, fill);
}

bool PageGraphicsScene::setLayerVisible(int layerId, bool visible, bool exclusive)
{
    if (!m_pageItem)
        return false;
    m_pageItem->setLayerVisible(layerId, visible, exclusive);
    return true;
}

bool PageGraphicsScene::setAllLayersVisible(bool visible)
{
    if (!m_pageItem)
        return false;
    m_pageItem->setAllLayersVisible(visible);
    return true;
}

QRectF PageGraphicsScene::contentBoundingRect() const
{
    return m_pageItem ? m_pageItem->contentBoundingRect() : QRectF();
}

double PageGraphicsScene::maxElementItemZValue(Layer *layer) const
{
    return m_pageItem ? m_pageItem->maxElementItemZValue(layer) : 1.0;
}

// An element the courseware finds under the current page's id is told through the page item.
// Otherwise the element may belong to a page nested in a dynamic panel, whose own page item is
// then looked up and told; an id found in neither is ignored.
void PageGraphicsScene::notifyElementResourceReady(int elementId)
{
    if (!m_page || !m_pageItem)
        return;
    if (m_page->courseware()->elementById(m_page->id(), elementId, true)) {
        m_pageItem->notifyElementResourceReady(elementId);
        return;
    }
    if (PageGraphicsItem *nested = m_pageItem->pageItemByElementId(elementId))
        nested->notifyElementResourceReady(elementId);
}

void PageGraphicsScene::showBorderItem(ElementItem *item)
{
    if (!item) {
        hideBorderItem();
        return;
    }
    if (!m_borderItem) {
        m_borderItem = new BorderGraphicsItem;
        addItem(m_borderItem);
    }
    m_borderItem->setTargetRect(item->sceneRect());
    // The border is a top-level item, so this value is compared with the page item's -1.0 and not
    // with the element's siblings. An element at 2.0 gives 1.9999, which puts the border above the
    // page.
    m_borderItem->setZValue(item->zValue() - 0.0001);
    m_borderItem->show();
}

void PageGraphicsScene::hideBorderItem()
{
    if (m_borderItem)
        m_borderItem->hide();
}

// Hides the QGraphicsScene slot of the same name without calling it. It is not virtual, so a call
// through a QGraphicsScene pointer runs Qt's version instead.
void PageGraphicsScene::clearSelection()
{
    if (m_pageItem)
        m_pageItem->clearSelection();
}

QGraphicsItem *PageGraphicsScene::ancestorItem(QGraphicsItem *item, int type)
{
    return PageGraphicsItem::ancestorItem(item, type);
}

ElementItem *PageGraphicsScene::ancestorElementItem(QGraphicsItem *item)
{
    return PageGraphicsItem::ancestorElementItem(item);
}

// The items get the press first; a left press then clears the page's selection, whether or not an
// item took it.
void PageGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        clearSelection();
}

} // namespace kivqplayer

/*
 * Puts one element of a page into the graphics scene and keeps the two in step. Values flow from
 * the element into the item through updateFromElement and the setters for single properties, and
 * changes of position, visibility, opacity and rotation flow back through itemChange. What is seen
 * comes from a content item, either that of the current state or the element's original one, which
 * buildCurrentContent exchanges. Mouse and hover input becomes events that go to the state machine
 * first and then to the page scene.
 */
#include "elementitem.h"
#include "contentitem.h"
#include "elementstatemachine.h"
#include "event.h"
#include "layeritem.h"
#include "pagegraphicsscene.h"
#include "statecontentitem.h"

#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"

#include "model/element.h"
#include "model/layer.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QtMath>

namespace kivqplayer {

namespace {

const char kDragOver[] = "dragOver";

} // namespace

ElementItem::ElementItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_layerItem(layerItem)
    , m_element(element)
{
    // Without this flag Qt does not report changes of position and rotation to itemChange, and the
    // element's current values would fall behind.
    setFlag(ItemSendsGeometryChanges);
    setFlag(ItemHasNoContents);
    // Only elements with states get a state machine, so the pointer is tested before use. The core
    // element must not be null here.
    if (element->coreElement->GetStateList().GetCount() > 0)
        m_stateMachine = new ElementStateMachine(*this);
    setAcceptHoverEvents(element->hoverSensitive || element->hoverRestoreState);
}

ElementItem::~ElementItem()
{
    delete m_stateMachine;
}

void ElementItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }

QString ElementItem::elementType() const
{
    return m_element->type();
}

PageGraphicsScene *ElementItem::pageScene() const
{
    return qobject_cast<PageGraphicsScene *>(scene());
}

ContentItem *ElementItem::currentContentItem() const
{
    // The content of a state takes precedence; the original content counts only while no state
    // content exists.
    if (m_stateContentItem)
        return m_stateContentItem;
    return originalContentItem();
}

void ElementItem::placeFromElement()
{
    const QRect rect = m_element->rect();
    // The position comes out as the top left corner: a rectangle at (10, 20) of 100 by 50 has its
    // centre at (60, 45), and half the size taken off gives (10, 20).
    setPos(QRectF(rect).center() - QPointF(rect.width() / 2.0, rect.height() / 2.0));
    prepareGeometryChange();
    m_originRect = QRectF(0, 0, rect.width(), rect.height());
    m_contentRect = m_originRect;
    setTransformOriginPoint(rect.width() / 2.0, rect.height() / 2.0);
}

void ElementItem::updateFromElement()
{
    placeFromElement();
    // From here on the current values are used, unlike in the setOrigin methods, which take the
    // element's own rotation and alpha.
    setRotation(m_element->currentRotation);
    setOpacity(m_element->currentAlpha * 0.01);
    setVisible(m_element->currentVisible);
    buildCurrentContent();
    onUpdateFromElement();
    updateCursor();
}

void ElementItem::buildCurrentContent()
{
    ContentItem *current = currentContentItem();
    // Content that already bears the name of the current state is kept, so a repeated call does
    // not interrupt what it is playing.
    if (current && current->name() == m_element->currentState)
        return;
    if (m_stateContentItem) {
        discardContentItem(m_stateContentItem);
        m_stateContentItem = nullptr;
    } else {
        destoryOriginalContentItem();
    }
    // A current state without an ElementState of that name leads to the original content, as does
    // having no state at all.
    if (ElementState *state = m_element->state(m_element->currentState)) {
        m_stateContentItem = new StateContentItem(state, this);
        m_stateContentItem->updateFromElement();
        m_stateContentItem->show();
        prepareGeometryChange();
        m_contentRect = m_stateContentItem->boundingRect();
    } else {
        if (ContentItem *own = createOriginalContentItem()) {
            own->updateFromElement();
            own->show();
        }
        prepareGeometryChange();
        m_contentRect = m_originRect;
    }
    // A state's content may differ in size from the element, so the pivot moves to the centre of
    // what is now shown.
    setTransformOriginPoint(m_contentRect.center());
}

void ElementItem::discardContentItem(ContentItem *item)
{
    item->setParentItem(nullptr);
    // removeItem hands ownership back to the caller, which is why the item is deleted here
    // afterwards.
    if (item->scene())
        item->scene()->removeItem(item);
    delete item;
}

void ElementItem::triggerEvent(const Event &event)
{
    // The element's own states react before listeners of the scene hear of the event. Outside a
    // PageGraphicsScene no signal is sent.
    if (m_stateMachine)
        m_stateMachine->triggerEvent(event);
    if (PageGraphicsScene *owner = pageScene())
        emit owner->eventTriggered(event);
}

Event ElementItem::makeEvent(int type) const
{
    // The page and layer ids keep their initial values when the element has no page or layer.
    Event event;
    event.type = type;
    if (Page *page = m_element->page())
        event.pageId = page->id();
    if (Layer *layer = m_element->layer())
        event.layerId = layer->id();
    event.elementId = m_element->id();
    return event;
}

QRectF ElementItem::boundingRect(const QPointF *points)
{
    // Reads exactly four points, in whatever order. The corners (0, 5), (5, 0), (10, 5) and (5,
    // 10) of a turned square give the rectangle from (0, 0) to (10, 10).
    qreal left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = qMin(left, points[i].x());
        right = qMax(right, points[i].x());
        top = qMin(top, points[i].y());
        bottom = qMax(bottom, points[i].y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF ElementItem::parentRect() const
{
    // All four corners are mapped because a rotated item's extremes may lie at any of them. The
    // element's rectangle is used, not that of a state's content.
    const QPointF corners[4]
        = { mapToParent(m_originRect.topLeft()), mapToParent(m_originRect.topRight()),
            mapToParent(m_originRect.bottomRight()), mapToParent(m_originRect.bottomLeft()) };
    return boundingRect(corners);
}

QRectF ElementItem::sceneRect() const
{
    const QPointF corners[4]
        = { mapToScene(m_originRect.topLeft()), mapToScene(m_originRect.topRight()),
            mapToScene(m_originRect.bottomRight()), mapToScene(m_originRect.bottomLeft()) };
    return boundingRect(corners);
}

void ElementItem::setOriginPos()
{
    placeFromElement();
}

void ElementItem::setOriginScale()
{
    setScale(1.0);
}

void ElementItem::setOriginRotation()
{
    setRotation(m_element->rotation());
}

void ElementItem::setOrginOpacity()
{
    setOpacity(m_element->alpha() * 0.01);
}

// Resets place and rotation only. The content still follows the element's current state.
void ElementItem::setOriginState()
{
    placeFromElement();
    setRotation(m_element->rotation());
    buildCurrentContent();
}

void ElementItem::setSceneRect(const QRectF &rect)
{
    QPointF centre = rect.center();
    // A position is relative to the parent item, so for a child element the centre is mapped from
    // the scene first. The size is taken as given.
    if (m_element->parentElement() && parentItem())
        centre = parentItem()->mapFromScene(centre);
    setPos(centre - QPointF(rect.width() / 2.0, rect.height() / 2.0));
    prepareGeometryChange();
    m_originRect = QRectF(0, 0, rect.width(), rect.height());
    setTransformOriginPoint(m_originRect.center());
    setRotation(m_element->rotation());
}

bool ElementItem::isTopElement() const
{
    if (m_element->parentElement())
        return false;
    // Checks the graphics parents as well, since an element without a parent element may still sit
    // inside another element's item.
    for (QGraphicsItem *item = parentItem(); item; item = item->parentItem()) {
        if (item->type() == Type)
            return false;
    }
    return true;
}

ElementItem *ElementItem::interactiveAncestorItem() const
{
    for (QGraphicsItem *item = parentItem(); item; item = item->parentItem()) {
        if (item->type() == Type) {
            // The cast relies on the type check above. The search runs outwards, so the nearest
            // interactive ancestor is returned.
            auto *ancestor = static_cast<ElementItem *>(item);
            if (ancestor->element()->isInteractive())
                return ancestor;
        }
    }
    return nullptr;
}

bool ElementItem::isSourceAcceptable(const ElementItem &source) const
{
    if (!m_element->currentAcceptDrops)
        return false;
    const Layer *layer = m_element->layer();
    // An element without a layer accepts nothing. The target's id is passed first, then the id of
    // the dragged source.
    return layer
        && layer->value()->GetDragDropExercise().IsValidInput(m_element->id(),
                                                              source.element()->id());
}

bool ElementItem::isPlaying() const
{
    ContentItem *content = currentContentItem();
    return content && content->isPlaying();
}

void ElementItem::play()
{
    if (ContentItem *content = currentContentItem())
        content->play();
}

void ElementItem::pause()
{
    if (ContentItem *content = currentContentItem())
        content->pause();
}

void ElementItem::stop()
{
    if (ContentItem *content = currentContentItem())
        content->stop();
}

void ElementItem::onResourceReady()
{
    if (ContentItem *content = currentContentItem()) {
        content->onResourceReady();
        update();
    }
}

void ElementItem::onElementChanged(int code)
{
    switch (code) {
    // A new state exchanges the content, changes of input affect cursor and hovering, and other
    // codes are left to the content item.
    case Element::StateChange:
        buildCurrentContent();
        break;
    case Element::ClickableChange:
    case Element::DraggableChange:
    case Element::EnabledChange:
        updateCursor();
        setAcceptHoverEvents(m_element->currentEnabled && m_element->isInteractive());
        break;
    default:
        if (ContentItem *content = currentContentItem())
            content->onElementChanged(code);
    }
}

void ElementItem::updateCursor()
{
    if (m_element->currentEnabled && m_element->isInteractive()) {
        // A dynamicPanel is left with the cursor it has, although it is interactive.
        if (elementType() != QLatin1String("dynamicPanel"))
            setCursor(Qt::PointingHandCursor);
    } else if (ElementItem *ancestor = interactiveAncestorItem()) {
        // An item that takes no input itself shows the cursor of its nearest interactive ancestor,
        // so the pointer does not change over the parts of a clickable group.
        setCursor(ancestor->cursor());
    } else {
        setCursor(Qt::ArrowCursor);
    }
    // Comes last, so that the content can still choose its own cursor over the one set here.
    if (ContentItem *content = currentContentItem())
        content->updateCursor();
}

ContentItem *ElementItem::originalContentItem() const
{
    return nullptr;
}

// Returning null means that buildCurrentContent shows no content outside a state, and play, pause
// and stop then do nothing.
ContentItem *ElementItem::createOriginalContentItem()
{
    return nullptr;
}

void ElementItem::destoryOriginalContentItem() { }

void ElementItem::onUpdateFromElement() { }

void ElementItem::connectToLayerItem(LayerItem &) { }

QRectF ElementItem::imageRect() const
{
    return QRectF();
}

QTextEdit *ElementItem::textEdit() const
{
    return nullptr;
}

void ElementItem::resetHtml(const QString &) { }

void ElementItem::updateCurrentContent() { }

PageGraphicsItem *ElementItem::nestedPageItem() const
{
    return nullptr;
}

void ElementItem::setCurrentTime(qint64) { }

void ElementItem::updateItems(double, double, double) { }

void ElementItem::setFocusAndActivate() { }

void ElementItem::acceptAtTopLevel(QEvent *event) const
{
    // Enabled or not makes no difference here: a disabled interactive element at the top level
    // still keeps the event from the items beneath it.
    if (m_element->isInteractive() && isTopElement())
        event->accept();
}

void ElementItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsItem::hoverEnterEvent(event);
    if (m_element->currentEnabled) {
        if (m_element->hoverRestoreState) {
            // Remembered for hoverLeaveEvent, which works out the dimmed value again to recognise
            // it: 0.5 dims to 0.4, and only if 0.4 is still set does 0.5 come back.
            m_savedOpacity = opacity();
            setOpacity(m_savedOpacity * 0.8);
        }
        if (m_element->isInteractive())
            triggerEvent(makeEvent(Event::HoverEnter));
    }
    acceptAtTopLevel(event);
}

void ElementItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsItem::hoverLeaveEvent(event);
    if (m_element->currentEnabled) {
        if (m_element->hoverRestoreState) {
            // Only the dimming is undone; an opacity set meanwhile by an effect stays.
            const qreal dimmed = m_savedOpacity * 0.8;
            if (qFuzzyCompare(dimmed, opacity()))
                setOpacity(m_savedOpacity);
        }
        if (m_element->isInteractive())
            triggerEvent(makeEvent(Event::HoverLeave));
    }
    acceptAtTopLevel(event);
}

void ElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_element->currentEnabled && m_element->isInteractive()
        && event->button() == Qt::LeftButton) {
        // The scene position at the press measures the travel on release, the last one gives the
        // step of each move, and the item's own position goes into the DragRelease event.
        m_pressScenePos = event->scenePos();
        m_lastScenePos = m_pressScenePos;
        m_pressPos = pos();
        m_pressed = true;
        m_raised = false;
        triggerEvent(makeEvent(Event::Press));
        // Accepting the press makes this item the mouse grabber, so that the moves and the release
        // arrive here.
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
    acceptAtTopLevel(event);
}

ElementItem *ElementItem::dropTargetAt(const QPointF &scenePos) const
{
    if (!scene())
        return nullptr;
    // Descending order puts the topmost item first, so the first element that accepts drops wins.
    const QList<QGraphicsItem *> hits
        = scene()->items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *hit : hits) {
        ElementItem *candidate = PageGraphicsScene::ancestorElementItem(hit);
        // The dragged item lies under the pointer itself and has to be passed over.
        if (candidate && candidate != this && candidate->element()->currentAcceptDrops)
            return candidate;
    }
    return nullptr;
}

void ElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressed && m_element->currentDragEnabled) {
        PageGraphicsScene *owner = pageScene();
        // Raised once per press, at the first move, above the highest element of its layer. A
        // press without a move leaves the stacking as it was.
        if (!m_raised) {
            if (owner)
                setZValue(owner->maxElementItemZValue(m_element->layer()) + 1.0);
            m_raised = true;
        }
        const QPointF step = event->scenePos() - m_lastScenePos;
        moveBy(step.x(), step.y());
        // moveBy adds to the position, so without this update the next move would count the same
        // distance again.
        m_lastScenePos = event->scenePos();
        if (ElementItem *candidate = dropTargetAt(event->scenePos())) {
            // A target with a dragOver state leads to a DragOver event from the dragged item;
            // another target gets the border.
            if (candidate->element()->state(QLatin1String(kDragOver)))
                triggerEvent(makeEvent(Event::DragOver));
            else if (owner)
                owner->showBorderItem(candidate);
        }
    } else if (!m_pressed) {
        QGraphicsItem::mouseMoveEvent(event);
    }
    acceptAtTopLevel(event);
}

void ElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_pressed) {
        QGraphicsItem::mouseReleaseEvent(event);
        acceptAtTopLevel(event);
        return;
    }
    if (PageGraphicsScene *owner = pageScene())
        owner->hideBorderItem();
    // Release is sent ahead of a Click or DragRelease, so listeners hear of it first.
    triggerEvent(makeEvent(Event::Release));
    // Measured straight from press to release: 3 across and 4 down make 7, a click at Qt's usual
    // drag distance of 10. An item dragged away and back to its start therefore counts as clicked
    // too.
    const int travel = (event->scenePos() - m_pressScenePos).manhattanLength();
    if (travel < QApplication::startDragDistance()) {
        if (m_element->clickable) {
            triggerEvent(makeEvent(Event::Click));
            if (m_element->hideAfterClicked)
                setVisible(false);
        }
    } else if (m_element->currentDragEnabled && m_raised) {
        // The argument stays unset when no target lies under the pointer. The value carries the
        // item's position at the press, not the one it was dropped at.
        Event drop = makeEvent(Event::DragRelease);
        if (ElementItem *target = dropTargetAt(event->scenePos()))
            drop.argument = target->element()->id();
        drop.value = QVariant::fromValue(m_pressPos);
        triggerEvent(drop);
    }
    m_pressed = false;
    m_raised = false;
    event->accept();
}

// Qt picks the cursor anew when the mouse moves. An item that vanishes under a resting pointer
// would leave its cursor behind, so the choice is made here.
void ElementItem::refreshViewCursor() const
{
    if (!scene())
        return;
    for (QGraphicsView *view : scene()->views()) {
        if (!view->testAttribute(Qt::WA_UnderMouse))
            continue;
        const QPoint at = view->mapFromGlobal(QCursor::pos());
        // The view lists the topmost item first, so the first one with a cursor decides.
        for (QGraphicsItem *item : view->items(at)) {
            if (item->hasCursor()) {
                // This is a private slot of QGraphicsView, reached by name; in a Qt without it the
                // call fails and the cursor stays.
                QMetaObject::invokeMethod(view, "_q_setViewportCursor",
                                          Q_ARG(QCursor, item->cursor()));
                return;
            }
        }
        QMetaObject::invokeMethod(view, "_q_unsetViewportCursor");
        return;
    }
}

QVariant ElementItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case ItemPositionHasChanged: {
        const QPointF position = value.toPointF();
        m_element->currentX = position.x();
        m_element->currentY = position.y();
        break;
    }
    case ItemVisibleHasChanged: {
        // Asked relative to the parent: hiding a parent also notifies its children, but they
        // remain visible to it, so their own flag is not lost.
        const bool visible = isVisibleTo(parentItem());
        m_element->setCurrentVisible(visible, nullptr);
        if (!visible) {
            refreshViewCursor();
            // A hidden element must not go on playing, so its content is stopped.
            stop();
        }
        break;
    }
    case ItemOpacityHasChanged:
        // Stored as a percentage, the reverse of the factor 0.01 used when setting it: 0.5 becomes
        // 50.
        m_element->currentAlpha = int(opacity() * 100);
        break;
    case ItemRotationHasChanged:
        // The element keeps whole degrees, so 45.7 is stored as 45 while the item keeps the exact
        // angle.
        m_element->currentRotation = int(value.toDouble());
        break;
    default:
        break;
    }
    return QGraphicsItem::itemChange(change, value);
}

} // namespace kivqplayer

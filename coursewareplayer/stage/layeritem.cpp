/*
 * Builds and owns the graphics items for one layer's elements and passes calls, changes and
 * requests between them, the runtime layer and the outside. m_items finds an item by its element,
 * m_order keeps the order in which items were added, and m_panels lists the dynamic panels, whose
 * nested pages hold items of their own. Each element in m_order has an item in m_items, so loops
 * use the looked-up item without a null test. Element changes come in through onElementChanged,
 * while the items' requests go out through the relays set up in connectToLayerItem.
 */
#include "layeritem.h"
#include "elementitem.h"
#include "elementitemfactorymanager.h"
#include "pagegraphicsitem.h"
#include "stagehost.h"

#include "runtime/checkboxelement.h"
#include "runtime/courseware.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/oralcontrolelement.h"
#include "runtime/page.h"
#include "runtime/radiobuttonelement.h"
#include "runtime/textelement.h"

#include "model/elementdynamicpanel.h"
#include "model/elementtext.h"
#include "model/layer.h"
#include "model/paneldata.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace kivqplayer {

namespace {

bool isType(const ElementItem *item, const char *type)
{
    return item->elementType() == QLatin1String(type);
}

// textCursor returns a copy, so the cleared cursor has to be set back to take effect. Items
// without a text editor are left alone.
void clearSelectionOf(ElementItem *item)
{
    if (QTextEdit *edit = item->textEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
    }
}

} // namespace

// Walks the whole tree below the item, but does not look at the item itself. The given sheet goes
// in front of the widget's own, so where rules are equally specific the widget's own come later
// and win. Each call puts the sheet in front once more.
void setProxyWidgetStyleSheet(QGraphicsItem *item, const QString &styleSheet)
{
    for (QGraphicsItem *child : item->childItems()) {
        if (child->type() == QGraphicsProxyWidget::Type) {
            if (QWidget *widget = static_cast<QGraphicsProxyWidget *>(child)->widget())
                widget->setStyleSheet(styleSheet + widget->styleSheet());
        }
        setProxyWidgetStyleSheet(child, styleSheet);
    }
}

LayerItem::LayerItem(ElementItemFactoryManager &factory, StageHost *host, Layer &layer,
                     QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_factory(factory)
    , m_host(host)
    , m_layer(layer)
{
    setFlag(ItemHasNoContents);
    // Only changes made after this point are heard; what the element held before is read by
    // updateFromElement when its item is added.
    connect(&layer, &Layer::elementChanged, this, &LayerItem::onElementChanged);
}

void LayerItem::buildElementItems()
{
    // Elements that are not visible get no item here; addElementItem can still create one later.
    for (Element *element : m_layer.elements()) {
        if (element->isVisible())
            addElementItem(element, this);
    }
}

LayerItem::~LayerItem()
{
    // The items go while the relays of their reports still stand; members of groups go with
    // their group.
    QList<ElementItem *> topItems;
    for (Element *element : qAsConst(m_order)) {
        ElementItem *item = m_items.value(element);
        if (item->parentItem() == this)
            topItems.append(item);
    }
    // Sent while the tables are full and the items alive, because elementItems reads the tables
    // and receivers may still need the items. The list includes the members of groups.
    if (!topItems.isEmpty())
        emit elementItemsRemoved(elementItems());
    // Emptied before the deletion, so that a lookup made while items are being destroyed finds
    // nothing rather than a dangling pointer.
    m_items.clear();
    m_order.clear();
    m_panels.clear();
    // Last first: the scene takes the last child off at once, any other by a search.
    for (auto it = topItems.crbegin(); it != topItems.crend(); ++it)
        delete *it;
}

QRectF LayerItem::boundingRect() const
{
    const Page *page = m_layer.page();
    return page ? QRectF(0, 0, page->width(), page->height()) : QRectF();
}

// Empty because the constructor sets ItemHasNoContents; the layer's items do the drawing.
void LayerItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) { }

ElementItem *LayerItem::addElementItem(Element *element, QGraphicsItem *parent)
{
    // Adding an element twice returns the first item and ignores the parent given the second time.
    if (ElementItem *existing = m_items.value(element))
        return existing;
    ElementItem *item = m_factory.createItem(this, element, parent ? parent : this);
    // The factory may decline an element; the tables are then untouched and the caller gets null.
    if (!item)
        return nullptr;
    // Entered before the item is filled, so that lookups and element changes during
    // updateFromElement already find it.
    m_items.insert(element, item);
    m_order.append(element);
    if (isType(item, "dynamicPanel"))
        m_panels.append(item);
    // Connected before the update, since filling an item can raise requests, such as the download
    // of a missing picture, which would otherwise reach nobody.
    item->connectToLayerItem(*this);
    item->updateFromElement();
    item->setZValue(element->zValue());
    item->setVisible(true);
    // Applied after the update so that editors created while the item is filled are covered too.
    if (m_host) {
        const QString styleSheet = m_host->viewStyleSheet();
        if (!styleSheet.isEmpty())
            setProxyWidgetStyleSheet(item, styleSheet);
    }
    return item;
}

void LayerItem::removeElementItem(Element *element)
{
    // Taking the item out first makes a second call for the same element harmless. Receivers of
    // the signal below get an item that is still alive but can no longer be found through this
    // layer.
    ElementItem *item = m_items.take(element);
    if (!item)
        return;
    m_order.removeOne(element);
    m_panels.removeOne(item);
    emit elementItemsRemoved({ item });
    delete item;
}

// Returns a new list in the order of adding. Loops over it are not disturbed when a handler adds
// an item to the layer or takes one from its tables.
QList<ElementItem *> LayerItem::elementItems() const
{
    QList<ElementItem *> items;
    items.reserve(m_order.size());
    for (Element *element : m_order)
        items.append(m_items.value(element));
    return items;
}

// Finds the element's item on the page a dynamic panel is showing; null for other item types and
// for a panel without a nested page.
ElementItem *LayerItem::panelPageItemLookup(ElementItem *item, Element *element) const
{
    if (!item || !isType(item, "dynamicPanel"))
        return nullptr;
    PageGraphicsItem *nested = item->nestedPageItem();
    return nested ? nested->elementItem(element) : nullptr;
}

ElementItem *LayerItem::elementItem(Element *element) const
{
    if (!element)
        return nullptr;
    // Members of groups have items of their own in the table.
    if (ElementItem *own = m_items.value(element))
        return own;
    // The element is not in this layer's own table, so the nested page of each panel is asked in
    // turn and the first hit is returned.
    for (ElementItem *panel : m_panels) {
        if (ElementItem *found = panelPageItemLookup(panel, element))
            return found;
    }
    return nullptr;
}

// Gives the first match in the order of adding and does not look into panels.
ElementItem *LayerItem::typeElementItem(const QString &type) const
{
    for (Element *key : m_order) {
        ElementItem *item = m_items.value(key);
        if (item->elementType() == type)
            return item;
    }
    return nullptr;
}

// Asks the nested pages only; each of them carries the search on in its own way, and the first
// page found is returned.
PageGraphicsItem *LayerItem::pageItemByElementId(int elementId) const
{
    for (ElementItem *item : m_panels) {
        if (PageGraphicsItem *nested = item->nestedPageItem()) {
            if (PageGraphicsItem *found = nested->pageItemByElementId(elementId))
                return found;
        }
    }
    return nullptr;
}

double LayerItem::maxElementItemZValue() const
{
    // The result is never below 10: items at 3 and 7 give 10, items at 3 and 12 give 12. An empty
    // layer also gives 10.
    double highest = 10;
    for (ElementItem *item : m_items)
        highest = qMax(highest, item->zValue());
    return highest;
}

void LayerItem::notifyElementResourceReady(int elementId)
{
    const Page *page = m_layer.page();
    if (!page || !page->courseware())
        return;
    Element *element = page->courseware()->elementById(page->id(), elementId, true);
    // elementItem accepts null, so an id without an element ends here quietly. Because it also
    // searches the panels, a resource for an element on a nested page reaches its item too.
    if (ElementItem *item = elementItem(element))
        item->onResourceReady();
}

void LayerItem::refresh()
{
    for (ElementItem *item : elementItems())
        item->onResourceReady();
}

void LayerItem::seek(qint64 time)
{
    // Of all the items only the white board follows the time; a layer without one ignores the
    // call.
    Element *board = m_layer.whiteBoardElement();
    if (ElementItem *item = board ? elementItem(board) : nullptr)
        item->setCurrentTime(time);
}

void LayerItem::tick(qint64 time)
{
    seek(time);
}

void LayerItem::pause()
{
    for (ElementItem *item : elementItems())
        item->pause();
}

void LayerItem::stop()
{
    for (ElementItem *item : elementItems())
        item->stop();
}

void LayerItem::updateCursor()
{
    // A nested page is not among this layer's items, so its cursors have to be updated by a call
    // of their own.
    for (ElementItem *item : elementItems()) {
        item->updateCursor();
        if (PageGraphicsItem *nested
            = isType(item, "dynamicPanel") ? item->nestedPageItem() : nullptr)
            nested->updateCursor();
    }
}

void LayerItem::clearSelection()
{
    for (ElementItem *item : elementItems()) {
        if (isType(item, "text"))
            clearSelectionOf(item);
        else if (PageGraphicsItem *nested
                 = isType(item, "dynamicPanel") ? item->nestedPageItem() : nullptr)
            nested->clearSelection();
    }
}

// Unlike clearSelection, this keeps the selection of one element and does not reach into panels.
// With null as the exception every text item of the layer is cleared.
void LayerItem::clearTextSelection(Element *except)
{
    for (ElementItem *item : elementItems()) {
        if (isType(item, "text") && item->element() != except)
            clearSelectionOf(item);
    }
}

void LayerItem::stopVideoItems()
{
    for (ElementItem *item : elementItems()) {
        if (isType(item, "video"))
            item->stop();
        else if (PageGraphicsItem *nested
                 = isType(item, "dynamicPanel") ? item->nestedPageItem() : nullptr)
            nested->stopVideoItems();
    }
}

// The exception is handed down to nested pages, so a control inside a panel can be the one that
// goes on.
void LayerItem::stopOralItems(Element *except)
{
    for (ElementItem *item : elementItems()) {
        if (isType(item, "oralControl")) {
            if (item->element() != except)
                item->stop();
        } else if (PageGraphicsItem *nested
                   = isType(item, "dynamicPanel") ? item->nestedPageItem() : nullptr) {
            nested->stopOralItems(except);
        }
    }
}

void LayerItem::setOriginState()
{
    for (ElementItem *item : elementItems()) {
        item->setVisible(true);
        item->setOriginPos();
        item->setOriginScale();
        item->setOriginRotation();
        item->setOrginOpacity();
        Element *element = item->element();
        if (isType(item, "dynamicPanel")) {
            const auto *panel
                = dynamic_cast<const kiv::ElementDynamicPanel *>(element->coreElement);
            auto *runtimePanel = dynamic_cast<DynamicPanelElement *>(element);
            // Panel 0 exists only when the count is above zero. The null sender matches no item,
            // so onElementChanged passes the change on to the panel's own item as well.
            if (panel && runtimePanel && panel->GetPanelCount() > 0)
                runtimePanel->setCurrentPanel(QString::fromStdString(panel->GetPanelAt(0)->name),
                                              nullptr);
        } else if (isType(item, "text")
                   && element->coreElement->GetEffectList().ExistSupportTextEffect()) {
            // Only texts whose effects can alter the text itself are set back to the document's
            // content; other texts keep what they show.
            if (const auto *text = dynamic_cast<const kiv::ElementText *>(element->coreElement)) {
                item->resetHtml(TextElement::formatHtml(QString::fromStdString(text->content)));
                item->updateCurrentContent();
            }
        }
    }
    // The layer's visibility comes last. Hiding a layer that was showing runs itemChange, which
    // stops the items after they have been reset.
    setZValue(m_layer.value()->index);
    setVisible(m_layer.value()->visible);
}

void LayerItem::saveRecords()
{
    for (ElementItem *item : elementItems()) {
        Element *element = item->element();
        // Asked relative to the parent, so an item counts as visible even while its layer or page
        // is hidden. isVisible would record it as hidden in that case.
        element->recordedVisible = item->isVisibleTo(item->parentItem());
        // Kept as a whole percentage: an opacity of 0.5 is stored as 50, and restoreRecords
        // multiplies by 0.01 to get 0.5 back.
        element->recordedAlpha = int(item->opacity() * 100);
        element->recordedX = item->pos().x();
        element->recordedY = item->pos().y();
        element->recordedRotation = int(item->rotation());
        element->recordedWidth = int(item->originRect().width());
        element->recordedHeight = int(item->originRect().height());
        element->recordedState = element->lastRecordableState;
        if (auto *input = dynamic_cast<InputTextElement *>(element)) {
            input->recordedText = input->currentText();
        } else if (auto *text = dynamic_cast<TextElement *>(element)) {
            // The html is read from the editor on the stage, not from the element, so a text item
            // without an editor keeps its earlier record.
            if (QTextEdit *edit = item->textEdit())
                text->setRecordedHtml(edit->toHtml());
        } else if (auto *radio = dynamic_cast<RadioButtonElement *>(element)) {
            radio->setRecordedChecked(radio->isCurrentChecked());
        } else if (auto *check = dynamic_cast<CheckBoxElement *>(element)) {
            check->setRecordedChecked(check->isCurrentChecked());
        } else if (auto *oral = dynamic_cast<OralControlElement *>(element)) {
            oral->recordedResult = oral->currentResult();
        } else if (auto *panel = dynamic_cast<DynamicPanelElement *>(element)) {
            panel->recordedPanel = panel->currentPanel();
        }
    }
    m_layer.recordedVisible = isVisibleTo(parentItem());
}

// Puts back what saveRecords stored and therefore needs an earlier call of it. Each value is set
// with a null sender, so that the item showing the element is updated too instead of being skipped
// as the origin of the change.
void LayerItem::restoreRecords()
{
    for (ElementItem *item : elementItems()) {
        Element *element = item->element();
        item->setVisible(element->recordedVisible);
        item->setOpacity(element->recordedAlpha * 0.01);
        item->setPos(element->recordedX, element->recordedY);
        item->setRotation(element->recordedRotation);
        element->setCurrentState(element->recordedState, nullptr);
        if (auto *input = dynamic_cast<InputTextElement *>(element)) {
            input->setCurrentText(input->recordedText, nullptr);
        } else if (auto *text = dynamic_cast<TextElement *>(element)) {
            text->setCurrentHtml(text->recordedHtml(), nullptr);
        } else if (auto *radio = dynamic_cast<RadioButtonElement *>(element)) {
            radio->setCurrentChecked(radio->recordedChecked(), nullptr);
        } else if (auto *check = dynamic_cast<CheckBoxElement *>(element)) {
            check->setCurrentChecked(check->recordedChecked(), nullptr);
        } else if (auto *oral = dynamic_cast<OralControlElement *>(element)) {
            oral->setCurrentResult(oral->recordedResult, nullptr);
        } else if (auto *panel = dynamic_cast<DynamicPanelElement *>(element)) {
            panel->setCurrentPanel(panel->recordedPanel, nullptr);
        }
    }
    setVisible(m_layer.recordedVisible);
}

void LayerItem::clearAssignment()
{
    for (ElementItem *item : elementItems()) {
        // An empty html means that there is no assignment; restoreAssignment then leaves the text
        // as it is.
        if (auto *text
            = isType(item, "text") ? dynamic_cast<TextElement *>(item->element()) : nullptr)
            text->setAssignmentHtml(QString());
    }
}

void LayerItem::restoreAssignment()
{
    for (ElementItem *item : elementItems()) {
        auto *text = isType(item, "text") ? dynamic_cast<TextElement *>(item->element()) : nullptr;
        if (text && !text->assignmentHtml().isEmpty()) {
            item->resetHtml(text->assignmentHtml());
            item->updateCurrentContent();
        }
    }
}

bool LayerItem::onElementChanged(Element *element, int code, void *sender)
{
    ElementItem *item = m_items.value(element);
    // The item that made the change already shows it, so it is skipped. Passing the change back
    // would, for example, set an input box's text again just after it was written back. False
    // means that no item was told.
    if (!item || item == sender)
        return false;
    item->onElementChanged(code);
    return true;
}

void LayerItem::onDownloadResourceRequested(int elementId, const QString &resourceId)
{
    // Items know only the element and resource ids; the page is added here for the receiver.
    emit downloadResourceRequested(m_layer.page(), elementId, resourceId);
}

void LayerItem::onOralItemClicked(Element *element)
{
    // The other oral controls, including those in panels, are stopped before the signal goes out,
    // so receivers start with only the clicked one left running.
    stopOralItems(element);
    emit aboutToRecord(element);
}

void LayerItem::onTextSelectionChanged(Element *sender, const QString &text, const QRectF &start,
                                       const QRectF &end, const QRectF &lineRect)
{
    // The sender is spared, so the layer's own text items hold at most one selection when the
    // signal goes out.
    clearTextSelection(sender);
    emit selectionChanged(text, start, end, lineRect);
}

QVariant LayerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleHasChanged) {
        // Qt reports this change as well when a parent is hidden. Asking relative to the parent
        // tells the two apart: with only the page hidden, the layer still counts as visible and
        // its items are not stopped.
        const bool visible = isVisibleTo(parentItem());
        m_layer.setCurrentVisible(visible, this, false);
        if (!visible)
            stop();
    }
    return QGraphicsObject::itemChange(change, value);
}

bool LayerItem::takesPress(const QPointF &layerPos) const
{
    for (Element *key : m_order) {
        ElementItem *item = m_items.value(key);
        // The test uses the bounding rectangle, so transparent parts of an item count as hits. The
        // position is mapped into the item's coordinates first, which takes its move, scale and
        // rotation into account.
        if (item->isVisibleTo(this) && item->boundingRect().contains(mapToItem(item, layerPos)))
            return true;
    }
    return false;
}

void LayerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const Page *page = m_layer.page();
    if (event->button() == Qt::LeftButton && page && page->isStroyPage()
        && takesPress(mapFromScene(event->scenePos()))) {
        // Accepting makes the layer the mouse grabber, which is what brings the following moves to
        // mouseMoveEvent. A press beside the items, with another button or on another kind of page
        // goes to the base class.
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void LayerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const Page *page = m_layer.page();
    // Tested afresh on each move, so a drag is accepted while it is over a visible item and
    // ignored between items.
    if (page && page->isStroyPage() && takesPress(event->pos()))
        event->accept();
    else
        event->ignore();
}

} // namespace kivqplayer

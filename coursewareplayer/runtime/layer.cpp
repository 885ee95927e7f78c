/*
 * Builds the runtime elements of one document layer and answers the page's questions about them.
 * The constructor turns each document element into a runtime object through the table in
 * elementMakers(), and later calls walk m_elements, picking out web widgets with webWidget().
 * Visibility exists three times, in the document layer, as the current value and as the recorded
 * one, and discard() brings the last two back to the first. Widget scores are read from the
 * courseware's learning records, under a key of page id and element id.
 */
#include "layer.h"

#include "checkboxelement.h"
#include "courseware.h"
#include "dragdropexercise.h"
#include "dynamicpanelelement.h"
#include "inputtextelement.h"
#include "oralcontrolelement.h"
#include "page.h"
#include "radiobuttonelement.h"
#include "runtimerecords.h"
#include "summarycontrolelement.h"
#include "textelement.h"
#include "widgetelement.h"

#include "model/elementkinds.h"
#include "model/layer.h"

#include <map>
#include <set>
#include <string_view>

namespace kivqplayer {

namespace {

QSet<QString> toSet(const std::set<std::string> &ids)
{
    QSet<QString> set;
    for (const std::string &id : ids)
        set.insert(QString::fromStdString(id));
    return set;
}

// The result is null for an element that is not a web widget. Callers static_cast the runtime
// element to WidgetElement on a non-null result, which holds only while the ElementWidget row of
// elementMakers() makes that class.
const kiv::ElementWidget *webWidget(const Element *element)
{
    return element->type() == QLatin1String(kiv::ElementWidget::kType)
        ? dynamic_cast<const kiv::ElementWidget *>(element->coreElement)
        : nullptr;
}

using ElementMaker = Element *(*)(kiv::Element *element, Element *parent, Layer *layer);

// Gives the runtime classes creating functions of one signature, so that the table can hold plain
// function pointers.
template<typename Kind> Element *make(kiv::Element *element, Element *parent, Layer *layer)
{
    return new Kind(element, parent, layer);
}

// The runtime class of every kind of the document model; a new kind adds its row.
const std::map<std::string_view, ElementMaker> &elementMakers()
{
    // Built on the first call and kept. The keys only view the kType strings, so these have to
    // outlive the map.
    static const std::map<std::string_view, ElementMaker> s_makers {
        { kiv::ElementArc::kType, &make<Element> },
        { kiv::ElementArrow::kType, &make<Element> },
        { kiv::ElementAudio::kType, &make<Element> },
        { kiv::ElementBidirectionalArrow::kType, &make<Element> },
        { kiv::ElementBlankFillingExercise::kType, &make<Element> },
        { kiv::ElementBracket::kType, &make<Element> },
        { kiv::ElementCheckBox::kType, &make<CheckBoxElement> },
        { kiv::ElementChoiceExercise::kType, &make<Element> },
        { kiv::ElementCircle::kType, &make<Element> },
        { kiv::ElementCircleHint::kType, &make<Element> },
        { kiv::ElementDynamicPanel::kType, &make<DynamicPanelElement> },
        { kiv::ElementGroup::kType, &make<Element> },
        { kiv::ElementPic::kType, &make<Element> },
        { kiv::ElementInputText::kType, &make<InputTextElement> },
        { kiv::ElementLine::kType, &make<Element> },
        { kiv::ElementLineSegment::kType, &make<Element> },
        { kiv::ElementOneArrowArc::kType, &make<Element> },
        { kiv::ElementOneArrowLine::kType, &make<Element> },
        { kiv::ElementOneSegmentLine::kType, &make<Element> },
        { kiv::ElementOralControl::kType, &make<OralControlElement> },
        { kiv::ElementRadioButton::kType, &make<RadioButtonElement> },
        { kiv::ElementRect::kType, &make<Element> },
        { kiv::ElementRectHint::kType, &make<Element> },
        { kiv::ElementRoundRect::kType, &make<Element> },
        { kiv::ElementRoundRectHint::kType, &make<Element> },
        { kiv::ElementStar::kType, &make<Element> },
        { kiv::ElementSummaryControl::kType, &make<SummaryControlElement> },
        { kiv::ElementTable::kType, &make<Element> },
        { kiv::ElementText::kType, &make<TextElement> },
        { kiv::ElementTriangle::kType, &make<Element> },
        { kiv::ElementTwoArrowArc::kType, &make<Element> },
        { kiv::ElementTwoArrowLine::kType, &make<Element> },
        { kiv::ElementTwoSegmentLine::kType, &make<Element> },
        { kiv::ElementVideo::kType, &make<Element> },
        { kiv::ElementWhiteBoard::kType, &make<Element> },
        { kiv::ElementWidget::kType, &make<WidgetElement> },
    };
    return s_makers;
}

} // namespace

Layer::Layer(kiv::Layer *layer, Page *page)
    : recordedVisible(layer->visible)
    , m_page(page)
    , m_layer(layer)
    , m_currentVisible(layer->visible)
{
    const kiv::ElementList &list = layer->GetElementList();
    for (int i = 0; i < list.GetElementCount(); ++i) {
        // The element receives this layer half built: the page is set, but m_elements holds only
        // the earlier elements and m_exercise has no value yet.
        Element *element = createElement(list.GetElementAt(i), nullptr, this);
        // If one of these kinds occurs twice, the later element is kept.
        if (element->type() == QLatin1String(kiv::ElementWhiteBoard::kType))
            m_whiteBoard = element;
        else if (element->type() == QLatin1String(kiv::ElementSummaryControl::kType))
            m_summaryControl = element;
        m_elements.append(element);
    }
    m_exercise = new DragDropExercise(this, layer->GetDragDropExercise());
}

Layer::~Layer()
{
    qDeleteAll(m_elements);
    delete m_exercise;
}

Element *Layer::createElement(kiv::Element *element, Element *parent, Layer *layer)
{
    const auto row = elementMakers().find(element->GetTypeName());
    return row == elementMakers().end() ? new Element(element, parent, layer)
                                        : row->second(element, parent, layer);
}

QStringList Layer::elementKinds()
{
    QStringList kinds;
    // A string_view need not end in a null character, so the length is passed along.
    for (const auto &row : elementMakers())
        kinds.append(QString::fromUtf8(row.first.data(), int(row.first.size())));
    return kinds;
}

int Layer::id() const
{
    return m_layer->id;
}

bool Layer::isBaseLayer() const
{
    return m_layer->baseLayer;
}

bool Layer::containsExerciseWidget() const
{
    return m_layer->ContainsExerciseWidget();
}

bool Layer::containsSummaryControl() const
{
    return m_layer->ContainsElement(kiv::ElementSummaryControl::kType);
}

bool Layer::isResourceUsed(const QString &id) const
{
    return m_layer->IsResourceUsed(id.toLatin1().toStdString());
}

QSet<QString> Layer::usedResourceList() const
{
    std::set<std::string> ids;
    m_layer->GetResourceList(ids);
    return toSet(ids);
}

// Goes through the children of a group before the next top-level element, so with a repeated id a
// child of an earlier group wins over a later element.
Element *Layer::elementById(int id, bool withGroupChildren) const
{
    for (Element *element : m_elements) {
        if (element->id() == id)
            return element;
        if (withGroupChildren
            && (element->type() == QLatin1String(kiv::ElementGroup::kType)
                || element->type() == QLatin1String(kiv::ElementSummaryControl::kType))) {
            if (Element *child = element->childById(id))
                return child;
        }
    }
    return nullptr;
}

QList<Element *> Layer::elementsWithGroupChildren() const
{
    QList<Element *> all;
    for (Element *element : m_elements) {
        all.append(element);
        all.append(element->children);
    }
    return all;
}

// Without notify the value changes silently, and setting the present value never emits. The
// document's layer and recordedVisible stay as they were.
void Layer::setCurrentVisible(bool visible, void *trigger, bool notify)
{
    if (visible == m_currentVisible)
        return;
    m_currentVisible = visible;
    if (notify)
        emit visibleChanged(visible, trigger);
}

// A web widget blocks skipping while it is marked as interacted in the document and is not yet
// done. The page's restriction is read inside the loop, so a layer without elements answers true
// whatever it says.
bool Layer::canSkip() const
{
    for (Element *element : m_elements) {
        if (m_page->currentProhibitSkip())
            return false;
        const kiv::ElementWidget *widget = webWidget(element);
        if (widget && widget->GetInteracted() && !static_cast<WidgetElement *>(element)->isDone)
            return false;
    }
    return true;
}

bool Layer::pauseOnDisplay() const
{
    for (Element *element : m_elements) {
        const kiv::ElementWidget *widget = webWidget(element);
        if (widget && widget->GetPauseOnDisplay())
            return true;
    }
    return false;
}

bool Layer::hidePipViewOnDisplay() const
{
    for (Element *element : m_elements) {
        const kiv::ElementWidget *widget = webWidget(element);
        if (widget && widget->GetHidePipViewOnDisplay())
            return true;
    }
    return false;
}

// Asks only the panels at the top level; a panel that is a child of another element is not looked
// at.
bool Layer::containsPage(int pageId) const
{
    for (Element *element : m_elements) {
        const auto *panel = dynamic_cast<const kiv::ElementDynamicPanel *>(element->coreElement);
        if (panel && panel->ContainsPage(pageId))
            return true;
    }
    return false;
}

// Only web widgets have to load; a layer without them is ready at once.
bool Layer::isReady() const
{
    for (Element *element : m_elements) {
        if (webWidget(element) && !static_cast<WidgetElement *>(element)->loaded)
            return false;
    }
    return true;
}

bool Layer::haveAllExerciseWidgetsDone() const
{
    // Tells "all done" from "none there": a layer without web widgets answers false.
    bool any = false;
    for (Element *element : m_elements) {
        if (!webWidget(element))
            continue;
        if (!static_cast<WidgetElement *>(element)->isDone)
            return false;
        any = true;
    }
    return any;
}

// Adds up the recorded scores of the layer's web widgets; one without a record adds nothing.
WidgetScore Layer::widgetTotalScore() const
{
    WidgetScore sum;
    const WidgetRecords &records = m_page->courseware()->learningRecords()->widgetRecords();
    for (Element *element : m_elements) {
        if (!webWidget(element))
            continue;
        const qint64 key = WidgetRecords::key(m_page->id(), element->id());
        if (!records.contains(key))
            continue;
        sum += records.score(key);
    }
    return sum;
}

void Layer::updateWidgetScores()
{
    const WidgetRecords &records = m_page->courseware()->learningRecords()->widgetRecords();
    for (Element *element : m_elements) {
        if (!webWidget(element))
            continue;
        const qint64 key = WidgetRecords::key(m_page->id(), element->id());
        // Only finished records are passed on; a widget with no record or an unfinished one is
        // left as it is.
        if (records.contains(key) && records.score(key).done)
            static_cast<WidgetElement *>(element)->done(records.score(key));
    }
}

void Layer::resetPonits(double scaleX, double scaleY, double offsetX, double offsetY)
{
    if (!m_whiteBoard)
        return;
    // ResetPonits() is called on the document's board itself, which needs write access to the core
    // element.
    auto *board = dynamic_cast<kiv::ElementWhiteBoard *>(
        const_cast<kiv::Element *>(m_whiteBoard->coreElement));
    if (board)
        board->ResetPonits(scaleX, scaleY, offsetX, offsetY);
}

void Layer::notifyElementChanged(Element *element, int change, void *trigger)
{
    emit elementChanged(element, change, trigger);
}

// After the elements and the exercise, the visibility returns to the document's value. It is
// stored before the signal goes out, while recordedVisible follows after it, so a directly
// connected slot still finds the old recorded value.
void Layer::discard()
{
    for (Element *element : m_elements)
        element->discard();
    m_exercise->discard();
    if (m_layer->visible != m_currentVisible) {
        m_currentVisible = m_layer->visible;
        emit visibleChanged(m_currentVisible, nullptr);
    }
    recordedVisible = m_layer->visible;
}

} // namespace kivqplayer

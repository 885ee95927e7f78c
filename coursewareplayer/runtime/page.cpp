/*
 * Wraps one document page and the runtime layers built from it. Plain properties are read from or
 * written to the document page, the display size and resource paths come from the courseware, and
 * questions about elements, widgets or skipping go to the layers, whose answers are combined. The
 * page keeps its own copy of the skip restriction, which may differ from the document's until
 * discard() restores it. Changes are announced by the page's own signals or through the
 * courseware.
 */
#include "page.h"

#include "courseware.h"
#include "dragdropexercise.h"
#include "element.h"
#include "layer.h"

#include "model/courseware.h"
#include "model/layer.h"
#include "model/page.h"

#include <algorithm>
#include <set>

namespace kivqplayer {

// The argument is moved into m_page, so timers and primaryMedia, which read through it, must be
// declared before m_page in the class. primaryMedia keeps a pointer into the document page, which
// m_page holds on to.
Page::Page(kiv::SharedPtr<kiv::Page> page, Courseware *courseware)
    : timers(page->GetTimers())
    , primaryMedia(&page->GetPrimaryMedia())
    , m_courseware(courseware)
    , m_page(std::move(page))
{
    for (int i = 0; i < m_page->GetLayerCount(); ++i)
        m_layers.append(new Layer(m_page->GetLayerAt(i), this));
    // After the layers: an interacting web widget switches the document's restriction on.
    m_currentProhibitSkip = m_page->prohibitSkipPage;
}

// The layers hold plain pointers into the document page, so they are deleted before the reference
// to it is given up.
Page::~Page()
{
    qDeleteAll(m_layers);
    m_layers.clear();
    m_page.Reset();
}

int Page::id() const
{
    return m_page->id;
}
QString Page::title() const
{
    return QString::fromStdString(m_page->name);
}
qint64 Page::duration() const
{
    return m_page->GetDuration();
}
qint64 Page::startTime() const
{
    return m_page->startTime;
}
void Page::setStartTime(qint64 time)
{
    m_page->startTime = time;
}
qint64 Page::endTime() const
{
    return m_page->endTime;
}
void Page::setEndTime(qint64 time)
{
    m_page->endTime = time;
}
int Page::width() const
{
    return m_courseware->width();
}
int Page::height() const
{
    return m_courseware->height();
}
double Page::aspectRatio() const
{
    return m_courseware->aspectRatio();
}
// The page's own width, while width() returns the courseware's; the heights differ in the same
// way.
int Page::contentWidth() const
{
    return m_page->width;
}
void Page::setContentWidth(int width)
{
    m_page->width = width;
}
int Page::contentHeight() const
{
    return m_page->height;
}
void Page::setContentHeight(int height)
{
    m_page->height = height;
}

QColor Page::backgroundColor() const
{
    // An invalid colour marks "not read yet". The name is parsed on the first call and white
    // replaces one that cannot be parsed, so the result is always valid and a later change of the
    // document's colour is not picked up.
    if (!m_backgroundColor.isValid()) {
        m_backgroundColor.setNamedColor(QString::fromLatin1(m_page->backgroundColor.c_str()));
        if (!m_backgroundColor.isValid())
            m_backgroundColor = Qt::white;
    }
    return m_backgroundColor;
}

QString Page::backgroundImage() const
{
    // A page without an image gives an empty string and asks the courseware for no path.
    if (m_page->backgroundImage.empty())
        return QString();
    return m_courseware->resourceAbsoluteFilePath(
        QString::fromLatin1(m_page->backgroundImage.c_str()));
}

bool Page::isPipEnabled() const
{
    return m_page->pipEnabled;
}
bool Page::isPrimaryVideoAlwaysFullScreen() const
{
    return m_page->primaryFullscreen;
}
bool Page::isRecordLeavingStateEnabled() const
{
    return m_page->recordLeavingStateEnabled;
}
bool Page::hidePlayControls() const
{
    return m_page->hidePlayControls;
}
bool Page::isStroyPage() const
{
    return m_page->number > 0;
}
bool Page::containExerciseWidget() const
{
    return m_page->ContainsElement("widget");
}
bool Page::containsSummaryControl() const
{
    return m_page->ContainsElement("summaryControl");
}
bool Page::containsObsoleteExercise() const
{
    return m_page->ContainsObsoleteExercise();
}

bool Page::isResourceUsed(const QString &id) const
{
    return m_page->IsResourceUsed(id.toLatin1().toStdString(), false);
}

QSet<QString> Page::usedResourceList() const
{
    std::set<std::string> ids;
    m_page->GetResourceList(ids);
    QSet<QString> set;
    for (const std::string &id : ids)
        set.insert(QString::fromStdString(id));
    return set;
}

int Page::elementCount() const
{
    int count = 0;
    for (const Layer *layer : m_layers)
        count += layer->elements().size();
    return count;
}

Layer *Page::layerAt(int index) const
{
    // An index out of range gives null instead of failing an assertion, as at() would.
    return m_layers.value(index, nullptr);
}

Layer *Page::layerById(int id) const
{
    for (Layer *layer : m_layers) {
        if (layer->id() == id)
            return layer;
    }
    return nullptr;
}

Layer *Page::baseLayer() const
{
    // The first layer by position; isBaseLayer() is not consulted. Null on a page without layers.
    return layerAt(0);
}

Element *Page::elementById(int id, bool withGroupChildren) const
{
    // Layers are searched in order, so with a repeated id the earliest layer wins.
    for (const Layer *layer : m_layers) {
        if (Element *element = layer->elementById(id, withGroupChildren))
            return element;
    }
    return nullptr;
}

QList<Element *> Page::elementsWithGroupChildren() const
{
    QList<Element *> all;
    for (const Layer *layer : m_layers)
        all.append(layer->elementsWithGroupChildren());
    return all;
}

Element *Page::whiteBoardElement() const
{
    for (const Layer *layer : m_layers) {
        if (layer->whiteBoardElement())
            return layer->whiteBoardElement();
    }
    return nullptr;
}

Element *Page::summaryControlElement() const
{
    for (const Layer *layer : m_layers) {
        if (layer->summaryControlElement())
            return layer->summaryControlElement();
    }
    return nullptr;
}

DragDropExercise *Page::exercise() const
{
    // Each layer has a runtime exercise, so the document's questions decide: the first layer with
    // any is taken.
    for (const Layer *layer : m_layers) {
        if (!layer->value()->GetDragDropExercise().questions.empty())
            return layer->exercise();
    }
    return nullptr;
}

DragDropExercise *Page::exercise(int id) const
{
    // An id match is enough here; the exercise found may be without questions.
    for (const Layer *layer : m_layers) {
        if (layer->value()->GetDragDropExercise().id == id)
            return layer->exercise();
    }
    return nullptr;
}

bool Page::pauseOnDisplay() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->pauseOnDisplay(); });
}

bool Page::hidePipViewOnDisplay() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->hidePipViewOnDisplay(); });
}

// One layer that refuses is enough to block the page, whereas pauseOnDisplay() needs just one
// layer that agrees.
bool Page::canSkip() const
{
    return std::all_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->canSkip(); });
}

bool Page::isReady() const
{
    // Ready layers are not enough: setLoadState(1) must have been called too.
    return m_loadState == 1
        && std::all_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->isReady(); });
}

bool Page::haveAllExerciseWidgetsDone() const
{
    // A layer without web widgets answers false, and that makes the whole page answer false. A
    // page with no layers answers true.
    return std::all_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->haveAllExerciseWidgetsDone(); });
}

bool Page::containsPage(int pageId) const
{
    // A page counts as containing itself; other pages are found through the dynamic panels of its
    // layers.
    return pageId == id()
        || std::any_of(m_layers.begin(), m_layers.end(),
                       [pageId](const Layer *layer) { return layer->containsPage(pageId); });
}

// The courseware hears of a property change only when the value differs, but
// updateKnowledgePointsState goes out on each call that lifts the restriction, even if it was
// already off.
void Page::setCurrentProhibitSkip(bool on)
{
    if (on != m_currentProhibitSkip) {
        m_currentProhibitSkip = on;
        m_courseware->notifyPropertyChanged();
    }
    if (!on)
        emit m_courseware->updateKnowledgePointsState();
}

WidgetScore Page::widgetTotalScore() const
{
    WidgetScore sum;
    for (const Layer *layer : m_layers) {
        sum += layer->widgetTotalScore();
    }
    return sum;
}

void Page::updateWidgetScores()
{
    for (Layer *layer : m_layers)
        layer->updateWidgetScores();
}

QString Page::resourceAbsoluteFilePath(const QString &id) const
{
    return m_courseware->resourceAbsoluteFilePath(id);
}

QString Page::resourceAbsoluteUrl(const QString &id) const
{
    return m_courseware->resourceAbsoluteUrl(id);
}

QString Page::resourceAbsoluteAddress(const QString &id) const
{
    return m_courseware->resourceAbsoluteAddress(id);
}

void Page::resetPonits(double scaleX, double scaleY, double offsetX, double offsetY)
{
    m_courseware->resetPonits(id(), scaleX, scaleY, offsetX, offsetY);
    for (Layer *layer : m_layers)
        layer->resetPonits(scaleX, scaleY, offsetX, offsetY);
}

void Page::addPlaceholderPrimaryMedia(qint64 length)
{
    primaryMedia.addPlaceholderResource(length);
}

void Page::notifyElementChanged(Element *element, int change, void *trigger)
{
    emit elementChanged(element, change, trigger);
}

// Layers go first and the discarded signal last, so that its listeners find layers, skip
// restriction and both flags already reset. As in setCurrentProhibitSkip(), the property notice
// depends on a difference and the knowledge point signal only on the restriction being off.
void Page::discard()
{
    for (Layer *layer : m_layers)
        layer->discard();
    if (m_page->prohibitSkipPage != m_currentProhibitSkip) {
        m_currentProhibitSkip = m_page->prohibitSkipPage;
        m_courseware->notifyPropertyChanged();
    }
    if (!m_page->prohibitSkipPage)
        emit m_courseware->updateKnowledgePointsState();
    answered = false;
    recordsSaved = false;
    emit discarded();
}

void Page::setLoadState(int state)
{
    // Values other than 0 and 1 are ignored and leave the former state in place.
    if (state == 0 || state == 1)
        m_loadState = state;
}

} // namespace kivqplayer

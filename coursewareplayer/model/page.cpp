/*
 * Owns the layers of a page through plain pointers and answers questions about the page by
 * combining its own fields, its primary media, its triggers and its layers. A layer belongs to the
 * page once AppendLayer or InsertLayer returns true, and is deleted by RemoveLayer or the
 * destructor. Layer ids are kept unique on insertion. Timer starts exist in two forms, relative to
 * a slice or on the joined media line, and the two Adjust methods convert between them using the
 * current slice lengths.
 */
#include "page.h"

#include "element.h"
#include "idcounter_p.h"
#include "layer.h"
#include "ownedlist_p.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

Page::Page(int id)
    : Object(id, ObjectType::Page)
{
}

Page::Page(const Page &other)
    : Object(other)
    , startTime(other.startTime)
    , endTime(other.endTime)
    , number(other.number)
    , backgroundColor(other.backgroundColor)
    , backgroundRawImage(other.backgroundRawImage)
    , backgroundImage(other.backgroundImage)
    , width(other.width)
    , height(other.height)
    , timeCursor(other.timeCursor)
    , primaryFullscreen(other.primaryFullscreen)
    , pipEnabled(other.pipEnabled)
    , pageBackwardEnabled(other.pageBackwardEnabled)
    , pageForwardEnabled(other.pageForwardEnabled)
    , seekEnabled(other.seekEnabled)
    , playPauseEnabled(other.playPauseEnabled)
    , recordLeavingStateEnabled(other.recordLeavingStateEnabled)
    , hidePlayControls(other.hidePlayControls)
    , prohibitSkipPage(other.prohibitSkipPage)
    , m_primaryMedia(other.m_primaryMedia)
    , m_timers(other.m_timers)
{
    // AppendLayer leaves index, base and visibility flags alone, so the clones keep the source's
    // values. A refused clone still belongs to this constructor and must be deleted here.
    for (const Layer *layer : other.m_layers) {
        Layer *clone = layer->Clone();
        if (!AppendLayer(clone))
            delete clone;
    }
}

Page::~Page()
{
    DeleteAll(m_layers);
}

Layer *Page::GetLayerAt(int index) const
{
    return ItemAt(m_layers, index);
}

Layer *Page::GetLayerById(int id) const
{
    const auto it = std::find_if(m_layers.begin(), m_layers.end(),
                                 [id](const Layer *layer) { return layer->id == id; });
    return it == m_layers.end() ? nullptr : *it;
}

int Page::IndexOfLayer(const Layer *layer) const
{
    return IndexOfItem(m_layers, layer);
}

bool Page::ContainsLayer(const Layer *layer) const
{
    // Compares ids, not addresses: a different layer object with a taken id counts as contained,
    // while IndexOfLayer would give -1 for it.
    return layer && GetLayerById(layer->id);
}

bool Page::AppendLayer(Layer *layer)
{
    if (!layer || ContainsLayer(layer))
        return false;
    m_layers.push_back(layer);
    return true;
}

bool Page::InsertLayer(int index, Layer *layer)
{
    if (!layer || ContainsLayer(layer))
        return false;
    // Taken before the insertion, so 0 means that this layer is the page's first.
    const int count = GetLayerCount();
    m_layers.insert(m_layers.begin() + InsertPosition(m_layers, index), layer);
    // Stores the argument itself, not the resulting position: inserting at -1 puts the layer on
    // top with index -1, unless it is the first and gets 0 below. The other layers keep their
    // index values.
    layer->index = index;
    if (count == 0) {
        layer->index = 0;
        layer->penetrable = false;
        layer->baseLayer = true;
        layer->visible = true;
        layer->sceneVisible = true;
    }
    return true;
}

Layer *Page::NewLayer(int index, int id)
{
    Layer *layer = new Layer(id == 0 ? GenNewLayerId() : id);
    InsertLayer(index, layer);
    return layer;
}

int Page::GenNewLayerId() const
{
    int id = IdCounter::After(Utility::GenUniqueId());
    // Steps past ids already taken on this page; other pages are not consulted.
    while (GetLayerById(id))
        id = IdCounter::After(id);
    return id;
}

bool Page::RemoveLayer(Layer *layer)
{
    // A null or foreign layer has index -1, so nothing is erased or deleted. The entry leaves the
    // list before the layer is destroyed.
    if (!RemoveItemAt(m_layers, IndexOfLayer(layer)))
        return false;
    delete layer;
    return true;
}

Element *Page::GetElementById(int elementId, bool searchChildren) const
{
    for (const Layer *layer : m_layers) {
        if (Element *element = layer->GetElementList().GetElementById(elementId, searchChildren))
            return element;
    }
    return nullptr;
}

bool Page::ContainsElement(const std::string &typeName) const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [&typeName](const Layer *layer) {
        return layer->ContainsElement(typeName);
    });
}

bool Page::ContainsObsoleteExercise() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const Layer *layer) { return layer->ContainsExerciseWidget(); });
}

std::int64_t Page::GetDuration() const
{
    // The primary media can outlast the span: times 1000 to 4000 with 5000 of media give 5000.
    // With both times at their initial -1 the span is 0.
    return std::max(Utility::SubtractTimes(endTime, startTime), m_primaryMedia.GetDuration());
}

bool Page::IsPrimaryResourceUsed(const std::string &resId) const
{
    return m_primaryMedia.IsResourceUsed(resId);
}

bool Page::IsResourceUsed(const std::string &resId, bool byGeneratedId) const
{
    if (resId == backgroundRawImage || resId == backgroundImage || resId == snapshot)
        return true;
    if (byGeneratedId ? m_primaryMedia.IsResourceUsed(resId)
                      : m_primaryMedia.IsRefResourceUsed(resId))
        return true;
    if (GetTriggerList().IsResourceUsed(resId))
        return true;
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [&resId](const Layer *layer) { return layer->IsResourceUsed(resId); });
}

void Page::MapNewResource(const std::string &oldId, const std::string &newId)
{
    // The page's primary media and triggers are not remapped by this call.
    for (std::string *field : { &backgroundRawImage, &backgroundImage, &snapshot }) {
        if (*field == oldId)
            *field = newId;
    }
    for (Layer *layer : m_layers)
        layer->MapNewResource(oldId, newId);
}

void Page::GetResourceList(std::set<std::string> &resources) const
{
    if (!backgroundImage.empty())
        resources.insert(backgroundImage);
    if (!backgroundRawImage.empty())
        resources.insert(backgroundRawImage);
    GetTriggerList().GetResourceList(resources);
    for (const Layer *layer : m_layers)
        layer->GetResourceList(resources);
    m_primaryMedia.GetResourceList(resources);
}

bool Page::IsPrimaryMediaVisible(std::int64_t time) const
{
    // A boundary between slices yields index -1, for which GetAt returns null, so the result there
    // is false even between two videos.
    const MediaResource *slice
        = m_primaryMedia.GetAt(m_primaryMedia.GetResourceIndexAt(time, false));
    return slice && slice->type == 2;
}

void Page::AdjustTimerToAbsoluteTime() const
{
    for (int i = 0; i < m_timers.GetCount(); ++i) {
        Timer *timer = m_timers.GetAt(i);
        // With a first slice of 100, a timer at 20 in slice 1 moves to 120. The form is not
        // recorded, so a second call in a row would add the 100 again.
        timer->start = m_primaryMedia.GetResourcePosition(timer->mediaIndex, timer->start);
    }
}

void Page::AdjustTimerToRelativeTime() const
{
    const int slices = m_primaryMedia.GetCount();
    for (int i = 0; i < m_timers.GetCount(); ++i) {
        Timer *timer = m_timers.GetAt(i);
        // A slice index past the end falls back to 0 before the conversion; the offset is then 0
        // and the start stays as it was.
        if (timer->mediaIndex >= slices)
            timer->mediaIndex = 0;
        // Position 0 of the slice is its offset on the joined line: a start of 120 in slice 1
        // after a slice of 100 becomes 20. Changing slice lengths between the two conversions
        // would shift the result.
        timer->start = Utility::SubtractTimes(
            timer->start, m_primaryMedia.GetResourcePosition(timer->mediaIndex, 0));
    }
}

void Page::GetHtmlList(std::vector<std::string> &texts, bool alternate) const
{
    for (const Layer *layer : m_layers)
        layer->GetHtmlList(texts, alternate);
}

} // namespace kiv

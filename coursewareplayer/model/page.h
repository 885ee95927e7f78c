#pragma once

#include "mediaresourcemanager.h"
#include "object.h"
#include "poolallocator.h"
#include "timermanager.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kiv {

class Element;
class Layer;

// One screen of a courseware: its place on the time line, style, playback flags, timers,
// primary media slices and slide layers, bottom first. The title is the Object name. Pages are
// owned by the page store and shared through counted handles.
class Page : public Object
{
public:
    explicit Page(int id);
    // Same id and title, no snapshot, clones of the layers with their ids.
    Page(const Page &other);
    ~Page() override;

    Page *Clone() const { return new Page(*this); }

    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    Layer *GetLayerAt(int index) const;
    Layer *GetLayerById(int id) const;
    int IndexOfLayer(const Layer *layer) const;
    // Whether a layer with the same id is on the page.
    bool ContainsLayer(const Layer *layer) const;
    // Takes the layer over at the top; false for null or a taken id, and the caller keeps it.
    bool AppendLayer(Layer *layer);
    // Before the layer at the index, or on top for an index outside 0 to count - 1; its index
    // becomes the argument. The first layer of a page becomes its base layer. False for null
    // or a taken id, and the caller keeps the layer.
    bool InsertLayer(int index, Layer *layer);
    // A new layer (a generated id for 0) given to InsertLayer. When the page refused it, it is
    // not on the page and belongs to the caller (IndexOfLayer gives -1).
    Layer *NewLayer(int index, int id);
    // An id that no layer of the page has, one above a drawn unique id; not reserved.
    int GenNewLayerId() const;
    // Deletes this very layer; false when it is not on the page.
    bool RemoveLayer(Layer *layer);

    // The first match layer by layer from the bottom.
    Element *GetElementById(int elementId, bool searchChildren) const;
    bool ContainsElement(const std::string &typeName) const;
    // A layer holds a top-level choice or blank-filling exercise.
    bool ContainsObsoleteExercise() const;

    // The larger of the span and the primary media length.
    std::int64_t GetDuration() const;
    bool IsPrimaryResourceUsed(const std::string &resId) const;
    // The backgrounds and snapshot, then the primary media (by genRes when byGeneratedId, else
    // by res), the triggers and the layers.
    bool IsResourceUsed(const std::string &resId, bool byGeneratedId) const;
    void MapNewResource(const std::string &oldId, const std::string &newId);
    void GetResourceList(std::set<std::string> &resources) const;
    // Whether a video slice plays at that time within the page.
    bool IsPrimaryMediaVisible(std::int64_t time) const;
    // Timer starts from relative to their slice to positions on the joined line.
    void AdjustTimerToAbsoluteTime() const;
    // Timer starts from the joined line to relative to their slice.
    void AdjustTimerToRelativeTime() const;
    void GetHtmlList(std::vector<std::string> &texts, bool alternate) const;

    MediaResourceManager &GetPrimaryMedia() { return m_primaryMedia; }
    const MediaResourceManager &GetPrimaryMedia() const { return m_primaryMedia; }
    TimerManager &GetTimers() { return m_timers; }
    const TimerManager &GetTimers() const { return m_timers; }

    std::int64_t startTime = -1;
    std::int64_t endTime = -1;
    // Below 0: shown only by reference, not in the normal page sequence.
    int number = -1;
    std::string backgroundColor;
    // Resource ids; the raw image and the snapshot belong to the editor dialect.
    std::string backgroundRawImage;
    std::string backgroundImage;
    std::string snapshot;
    int width = 0;
    int height = 0;
    // Editor dialect only.
    std::int64_t timeCursor = 0;
    bool primaryFullscreen = false;
    bool pipEnabled = true;
    bool pageBackwardEnabled = true;
    bool pageForwardEnabled = true;
    bool seekEnabled = true;
    bool playPauseEnabled = true;
    bool recordLeavingStateEnabled = false;
    bool hidePlayControls = false;
    bool prohibitSkipPage = false;

private:
    MediaResourceManager m_primaryMedia;
    PooledVector<Layer *> m_layers;
    TimerManager m_timers;
};

} // namespace kiv

#pragma once

#include "pointf.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

class PageManager;

// The recorded laser pointer of a courseware: strokes bound to pages, sampled every 16 ms,
// and an index by start time that answers where the pointer is.
class LaserManager
{
public:
    // One stroke.
    struct LaserData
    {
        // Time of the first sample on the courseware's time line.
        std::int64_t start = 0;
        // Position of the stroke's page in the page store, from 0.
        std::int32_t pageIndex = 0;
        // Whether ResetPonits mapped the samples already.
        bool transformed = false;
        // Sample i belongs to start + 16 * i.
        std::vector<PointF> samples;
    };

    LaserManager();
    LaserManager(const LaserManager &) = delete;
    LaserManager &operator=(const LaserManager &) = delete;
    ~LaserManager();

    // Empties the resource id, the strokes and the index, so that a model reused for the next
    // courseware shows none of the last one's strokes.
    void Clear();
    const std::string &GetResId() const { return m_resId; }
    void SetResId(const std::string &resId) { m_resId = resId; }
    // Appends a copy; the index is not touched.
    void AddLaserNode(const LaserData &stroke);
    // Indexes the strokes whose page index lies inside the page store. Looks at no page, so it
    // never drops one.
    void ResetLaserTime(const PageManager *pages);
    // The pointer at the time, or (-1000, -1000) when there is none.
    PointF GetLaserPosition(std::int64_t time) const;
    // Maps the samples of that page's strokes once: x * scaleX + offsetX, y * scaleY + offsetY.
    void ResetPonits(int pageIndex, double scaleX, double scaleY, double offsetX, double offsetY);
    int GetLaserCount() const { return static_cast<int>(m_strokes.size()); }

private:
    std::string m_resId;
    std::vector<std::unique_ptr<LaserData>> m_strokes;
    std::map<std::int64_t, const LaserData *> m_index;
};

} // namespace kiv

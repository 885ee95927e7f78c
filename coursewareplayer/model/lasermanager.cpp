/*
 * Replays a recorded pointer by looking up the stroke that covers a time and then the sample
 * inside it. Strokes added by AddLaserNode become visible to GetLaserPosition after ResetLaserTime
 * has put them into m_index, which points at the strokes m_strokes owns; holding them by
 * unique_ptr keeps those addresses valid while the vector grows.
 */
#include "lasermanager.h"

#include "pagemanager.h"
#include "utility.h"

namespace kiv {

namespace {

constexpr std::int64_t kSampleInterval = 16;
constexpr PointF kNoPointer { -1000.0, -1000.0 };

} // namespace

LaserManager::LaserManager() = default;

LaserManager::~LaserManager() = default;

void LaserManager::Clear()
{
    m_resId.clear();
    m_index.clear();
    m_strokes.clear();
}

void LaserManager::AddLaserNode(const LaserData &stroke)
{
    m_strokes.push_back(std::make_unique<LaserData>(stroke));
}

void LaserManager::ResetLaserTime(const PageManager *pages)
{
    if (!pages)
        return;
    for (const auto &stroke : m_strokes) {
        // Of two strokes with the same start, the later one in the list takes the entry.
        if (stroke->pageIndex >= 0 && stroke->pageIndex < pages->GetCount())
            m_index[stroke->start] = stroke.get();
    }
}

PointF LaserManager::GetLaserPosition(std::int64_t time) const
{
    // Finds the first stroke starting after the time, so the one before it is the latest already
    // started.
    auto it = m_index.upper_bound(time);
    if (it == m_index.begin())
        return kNoPointer;
    --it;
    const std::vector<PointF> &samples = it->second->samples;
    if (samples.empty())
        return kNoPointer;
    // With start 1000 and 3 samples, time 1020 gives 20 / 16 = 1; time 5000 gives 250 and is held
    // at 2, the last sample.
    const std::int64_t sample = Utility::SubtractTimes(time, it->first) / kSampleInterval;
    const auto last = static_cast<std::int64_t>(samples.size()) - 1;
    return samples[static_cast<std::size_t>(sample < last ? sample : last)];
}

void LaserManager::ResetPonits(int pageIndex, double scaleX, double scaleY, double offsetX,
                               double offsetY)
{
    for (const auto &stroke : m_strokes) {
        // The flag stops a second call from scaling already mapped samples again.
        if (stroke->pageIndex != pageIndex || stroke->transformed)
            continue;
        stroke->transformed = true;
        for (PointF &sample : stroke->samples)
            sample = { sample.x * scaleX + offsetX, sample.y * scaleY + offsetY };
    }
}

} // namespace kiv

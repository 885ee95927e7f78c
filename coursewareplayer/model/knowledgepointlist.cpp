/*
 * Keeps knowledge points in a linked list and answers the lookups with one linear scan,
 * IndexWhere, which returns the first match in list order or -1. The list is ordered by position
 * only after Sort, so indices can go stale after an insertion, removal or sort.
 */
#include "knowledgepointlist.h"

#include "utility.h"

#include <iterator>

namespace kiv {

template<typename Matches> int KnowledgePointList::IndexWhere(Matches matches) const
{
    int index = 0;
    for (const KnowledgePoint &point : m_points) {
        if (matches(point))
            return index;
        ++index;
    }
    return -1;
}

KnowledgePoint *KnowledgePointList::Append(const KnowledgePoint &point)
{
    m_points.push_back(point);
    return &m_points.back();
}

KnowledgePoint *KnowledgePointList::Insert(int index, int pageId, const std::string &name,
                                           std::int64_t position)
{
    const KnowledgePoint point { pageId, name, position };
    // A negative index appends as well, just like one at or past the end.
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return Append(point);
    return &*m_points.insert(std::next(m_points.begin(), index), point);
}

void KnowledgePointList::RemoveAt(int index)
{
    if (index >= 0 && index < static_cast<int>(m_points.size()))
        m_points.erase(std::next(m_points.begin(), index));
}

bool KnowledgePointList::Contains(int pageId, std::int64_t position, int tolerance) const
{
    const std::int64_t low = Utility::SubtractTimes(position, tolerance);
    const std::int64_t high = Utility::AddTimes(position, tolerance);
    return IndexWhere([&](const KnowledgePoint &point) {
               // Both ends of the range count as a match.
               return point.pageId == pageId && low <= point.position && point.position <= high;
           })
        >= 0;
}

int KnowledgePointList::IndexOf(int pageId, std::int64_t position) const
{
    return IndexWhere([&](const KnowledgePoint &point) {
        return point.pageId == pageId && point.position == position;
    });
}

// Finds the first match in list order, not the nearest: for position 150 on one page, 300, 100,
// 200 gives index 0, but after Sort index 1.
int KnowledgePointList::GetLowerIndex(int pageId, std::int64_t position) const
{
    return IndexWhere([&](const KnowledgePoint &point) {
        return point.pageId == pageId && point.position >= position;
    });
}

void KnowledgePointList::Sort()
{
    m_points.sort(
        [](const KnowledgePoint &a, const KnowledgePoint &b) { return a.position < b.position; });
}

} // namespace kiv

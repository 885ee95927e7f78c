#pragma once

#include "knowledgepoint.h"

#include <cstdint>
#include <list>
#include <string>

namespace kiv {

// The knowledge points of a courseware in the order of adding, until sorted.
class KnowledgePointList
{
public:
    void Clear() { m_points.clear(); }
    // The stored copy.
    KnowledgePoint *Append(const KnowledgePoint &point);
    // An index outside 0 to count - 1 appends.
    KnowledgePoint *Insert(int index, int pageId, const std::string &name, std::int64_t position);
    void RemoveAt(int index);
    // A point of the page within the tolerance of the position, both ends included.
    bool Contains(int pageId, std::int64_t position, int tolerance) const;
    int IndexOf(int pageId, std::int64_t position) const;
    // The first point of the page, in list order, not below the position.
    int GetLowerIndex(int pageId, std::int64_t position) const;
    // By position.
    void Sort();

    // The points, walked in order by readers, writers and the player.
    const std::list<KnowledgePoint> &GetPoints() const { return m_points; }
    std::list<KnowledgePoint> &GetPoints() { return m_points; }

private:
    template<typename Matches> int IndexWhere(Matches matches) const;

    std::list<KnowledgePoint> m_points;
};

} // namespace kiv

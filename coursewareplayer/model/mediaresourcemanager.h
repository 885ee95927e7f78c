#pragma once

#include "mediaresource.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv {

// An ordered, owning list of slices joined into one time line: slice i starts where slice
// i - 1 ends. Records handed out stay owned by the list.
class MediaResourceManager
{
public:
    MediaResourceManager();
    MediaResourceManager(const MediaResourceManager &other);
    MediaResourceManager &operator=(const MediaResourceManager &other);
    ~MediaResourceManager();

    void Clear() { m_records.clear(); }
    bool IsEmpty() const { return m_records.empty(); }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    MediaResource *GetAt(int index) const;
    // Store a copy and return it.
    MediaResource *Append(const MediaResource &record);
    // A placeholder slice of that length.
    MediaResource *AppendPlaceholder(std::int64_t duration);
    // Before the record at the index; an index outside 0 to count - 1 appends.
    MediaResource *Insert(int index, const MediaResource &record);
    void Update(int index, const MediaResource &record);
    // to is a gap position 0 to count before the move.
    bool Move(int from, int to);
    void RemoveAt(int index);
    // By startTime, stable.
    void Sort();

    bool ContainsVideo() const;
    // Whether a record's res equals the id.
    bool IsRefResourceUsed(const std::string &id) const;
    // Whether a record's genRes equals the id.
    bool IsResourceUsed(const std::string &id) const;
    // Adds every non-empty res.
    void GetResourceList(std::set<std::string> &resources) const;
    // Returns how many records changed.
    int ReplaceRefResIdFully(const std::string &oldId, const std::string &newId);

    // The length of the joined line, saturating.
    std::int64_t GetDuration() const;
    // A position inside slice index as a position on the joined line; unchanged for an index
    // of 0 or outside the list.
    std::int64_t GetResourcePosition(int index, std::int64_t position) const;
    // The slice that plays at a time of the joined line, or -1. Inclusive puts a boundary in
    // the earlier slice; otherwise a boundary belongs to none.
    int GetResourceIndexAt(std::int64_t time, bool inclusive) const;
    // Merges neighbours that continue one medium seamlessly, and neighbours without res.
    void Combine();

private:
    std::vector<std::unique_ptr<MediaResource>> m_records;
};

} // namespace kiv

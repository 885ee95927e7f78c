/*
 * Keeps the slices of a primary media line and converts between slice positions and the joined
 * line. No slice stores its joined position: it is summed from the lengths of the slices before it
 * on each query, so inserting, moving, sorting or removing a record shifts all later ones at once.
 * Copies are deep, while GetAt, Append and Insert hand out pointers into the list that end with
 * the record.
 */
#include "mediaresourcemanager.h"

#include "movetogap_p.h"
#include "ownedlist_p.h"
#include "utility.h"

#include <algorithm>

namespace kiv {

namespace {

std::int64_t LengthOf(const MediaResource &record)
{
    return Utility::SubtractTimes(record.endTime, record.startTime);
}

} // namespace

MediaResourceManager::MediaResourceManager() = default;

MediaResourceManager::MediaResourceManager(const MediaResourceManager &other)
    : m_records(CopyItems(other.m_records))
{
}

MediaResourceManager &MediaResourceManager::operator=(const MediaResourceManager &other)
{
    // Self-assignment is skipped; any other assignment replaces the records, so pointers obtained
    // from this list before it dangle.
    if (this != &other)
        m_records = CopyItems(other.m_records);
    return *this;
}

MediaResourceManager::~MediaResourceManager() = default;

MediaResource *MediaResourceManager::GetAt(int index) const
{
    return ItemAt(m_records, index);
}

MediaResource *MediaResourceManager::Append(const MediaResource &record)
{
    return Insert(GetCount(), record);
}

MediaResource *MediaResourceManager::AppendPlaceholder(std::int64_t duration)
{
    MediaResource placeholder;
    placeholder.type = 3;
    // startTime stays 0, so the end equals the length.
    placeholder.endTime = duration;
    return Append(placeholder);
}

MediaResource *MediaResourceManager::Insert(int index, const MediaResource &record)
{
    return m_records
        .insert(m_records.begin() + InsertPosition(m_records, index),
                std::make_unique<MediaResource>(record))
        ->get();
}

void MediaResourceManager::Update(int index, const MediaResource &record)
{
    if (MediaResource *stored = GetAt(index))
        *stored = record;
}

bool MediaResourceManager::Move(int from, int to)
{
    // The target counts gaps before the move: in A, B, C, moving 0 to 2 gives B, A, C, and moving
    // 0 to 1 returns true with the order unchanged.
    return MoveToGap(m_records, from, to);
}

void MediaResourceManager::RemoveAt(int index)
{
    RemoveItemAt(m_records, index);
}

void MediaResourceManager::Sort()
{
    // Stability keeps slices with equal start times, such as placeholders starting at 0, in their
    // present order.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto &a, const auto &b) { return a->startTime < b->startTime; });
}

bool MediaResourceManager::ContainsVideo() const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const auto &record) { return record->type == 2; });
}

bool MediaResourceManager::IsRefResourceUsed(const std::string &id) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [&id](const auto &record) { return record->res == id; });
}

bool MediaResourceManager::IsResourceUsed(const std::string &id) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [&id](const auto &record) { return record->genRes == id; });
}

void MediaResourceManager::GetResourceList(std::set<std::string> &resources) const
{
    for (const auto &record : m_records) {
        if (!record->res.empty())
            resources.insert(record->res);
    }
}

int MediaResourceManager::ReplaceRefResIdFully(const std::string &oldId, const std::string &newId)
{
    int changed = 0;
    for (const auto &record : m_records) {
        if (record->res == oldId) {
            record->res = newId;
            ++changed;
        }
    }
    return changed;
}

std::int64_t MediaResourceManager::GetDuration() const
{
    std::int64_t duration = 0;
    for (const auto &record : m_records)
        duration = Utility::AddTimes(duration, LengthOf(*record));
    return duration;
}

std::int64_t MediaResourceManager::GetResourcePosition(int index, std::int64_t position) const
{
    if (index <= 0 || index >= GetCount())
        return position;
    // Adds the lengths of the earlier slices: with lengths 100 and 50, position 20 in slice 1
    // becomes 120.
    for (int i = 0; i < index; ++i)
        position = Utility::AddTimes(position, LengthOf(*m_records[static_cast<std::size_t>(i)]));
    return position;
}

int MediaResourceManager::GetResourceIndexAt(std::int64_t time, bool inclusive) const
{
    std::int64_t start = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const std::int64_t end
            = Utility::AddTimes(start, LengthOf(*m_records[static_cast<std::size_t>(i)]));
        // With lengths 100 and 50, time 100 gives slice 0 when inclusive and -1 otherwise; times 0
        // and 150 also give -1 when not inclusive.
        if (inclusive ? (start <= time && time <= end) : (start < time && time < end))
            return i;
        start = end;
    }
    return -1;
}

// Folds each record into the last kept one where possible, so a run of several collapses into its
// first, which keeps its other fields. Pointers to absorbed records are invalid afterwards.
void MediaResourceManager::Combine()
{
    if (m_records.empty())
        return;
    std::vector<std::unique_ptr<MediaResource>> combined;
    combined.push_back(std::move(m_records.front()));
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        MediaResource &current = *combined.back();
        MediaResource &next = *m_records[i];
        // Slices 0 to 100 and 100 to 250 of one res become 0 to 250; a gap or overlap keeps them
        // apart.
        if (!next.res.empty() && next.res == current.res && next.startTime == current.endTime)
            current.endTime = next.endTime;
        else if (next.res.empty() && current.res.empty())
            current.endTime = Utility::AddTimes(current.endTime, LengthOf(next));
        else
            combined.push_back(std::move(m_records[i]));
    }
    m_records.swap(combined);
}

} // namespace kiv

/*
 * Lays media slices end to end and converts between a position on the joined line and a slice
 * index. The list is not owned; without one, the manager acts as an empty list.
 */
#include "mediaresourcemanager.h"

#include "model/mediaresourcemanager.h"

namespace kivqplayer {

int MediaResourceManager::count() const
{
    return m_slices ? m_slices->GetCount() : 0;
}

kiv::MediaResource *MediaResourceManager::at(int index) const
{
    return m_slices ? m_slices->GetAt(index) : nullptr;
}

qint64 MediaResourceManager::duration() const
{
    qint64 sum = 0;
    for (int i = 0; i < count(); ++i)
        sum += at(i)->endTime - at(i)->startTime;
    return sum;
}

qint64 MediaResourceManager::resourcePosition(int index) const
{
    return m_slices ? m_slices->GetResourcePosition(index, 0) : 0;
}

int MediaResourceManager::resourceIndexOf(const QString &resourceId) const
{
    const std::string id = resourceId.toStdString();
    for (int i = 0; i < count(); ++i) {
        if (at(i)->genRes == id)
            return i;
    }
    return -1;
}

// The first match wins where two slices meet. With lengths 10 and 5, position 10 ends slice 0 and
// begins slice 1: inclusive gives 0, exclusive gives -1.
int MediaResourceManager::resourceIndexOf(qint64 position, bool inclusive) const
{
    qint64 end = 0;
    for (int i = 0; i < count(); ++i) {
        const qint64 begin = end;
        end = begin + at(i)->endTime - at(i)->startTime;
        if (begin <= position && position <= end
            && (inclusive || (position != begin && position != end)))
            return i;
    }
    return -1;
}

// With slices of 10 and 5, position 4 gives 1, 10 gives 1 as well, since an end still counts as
// inside its slice, and 12 gives -1. Index 0 comes back only for a position before the line
// starts.
int MediaResourceManager::nextResourceIndexOf(qint64 position) const
{
    qint64 end = 0;
    for (int i = 0; i < count(); ++i) {
        const qint64 begin = end;
        end = begin + at(i)->endTime - at(i)->startTime;
        if (end < position)
            continue;
        if (position < begin)
            return i;
        return i + 1 < count() ? i + 1 : -1;
    }
    return -1;
}

kiv::MediaResource *MediaResourceManager::addPlaceholderResource(qint64 length)
{
    if (!m_slices)
        return nullptr;
    kiv::MediaResource slice;
    slice.type = 3;
    slice.endTime = length;
    return m_slices->Append(slice);
}

} // namespace kivqplayer

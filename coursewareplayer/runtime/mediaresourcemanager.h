#pragma once

#include <QString>

namespace kiv {
class MediaResourceManager;
struct MediaResource;
} // namespace kiv

namespace kivqplayer {

// A view of a list of primary media slices, joined into one time line.
class MediaResourceManager
{
public:
    explicit MediaResourceManager(kiv::MediaResourceManager *slices = nullptr)
        : m_slices(slices)
    {
    }

    bool empty() const { return count() == 0; }
    int count() const;
    // Null out of range.
    kiv::MediaResource *at(int index) const;
    // The sum of the slices' lengths.
    qint64 duration() const;
    // Where the slice starts on the joined line.
    qint64 resourcePosition(int index) const;
    bool contains(const QString &resourceId) const { return resourceIndexOf(resourceId) >= 0; }
    int resourceIndexOf(const QString &resourceId) const;
    // The slice that holds the position; with inclusive false its ends belong to none.
    int resourceIndexOf(qint64 position, bool inclusive) const;
    // The slice after the position, -1 when the position lies inside the last one or beyond.
    int nextResourceIndexOf(qint64 position) const;
    // A placeholder slice of that length.
    kiv::MediaResource *addPlaceholderResource(qint64 length);

private:
    kiv::MediaResourceManager *m_slices;
};

} // namespace kivqplayer

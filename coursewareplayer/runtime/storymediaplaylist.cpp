/*
 * Keeps a cursor of page, slice and media position for one story and announces its moves through
 * changed. The slices lie end to end from story time 0, each as long as its endTime less its
 * startTime. A seek derives the cursor from a time, moveToNext steps it by one slice, and
 * mediaInfo turns page and slice into something to open.
 */
#include "storymediaplaylist.h"

#include "courseware.h"
#include "resource.h"
#include "story.h"

#include "model/mediaresource.h"

#include <QFileInfo>

namespace kivqplayer {

StoryMediaPlaylist::StoryMediaPlaylist(QObject *parent)
    : QObject(parent)
{
}

void StoryMediaPlaylist::setStory(Story *story)
{
    if (story == m_story)
        return;
    m_story = story;
    // Nothing is announced here; the reset cursor makes the next seek to a page count as a change.
    m_pageIndex = -1;
    m_mediaIndex = -1;
    m_mediaPosition = -1;
}

qint64 StoryMediaPlaylist::sliceLength(int index) const
{
    const kiv::MediaResource *slice = m_story->primaryMediaAt(index);
    return slice ? slice->endTime - slice->startTime : 0;
}

qint64 StoryMediaPlaylist::primaryMediaStartTime(int index) const
{
    qint64 start = 0;
    // An index past the last slice gives the total length, and 0 comes back without a story.
    for (int i = 0; m_story && i < index && i < m_story->primaryMediaCount(); ++i)
        start += sliceLength(i);
    return start;
}

void StoryMediaPlaylist::seek(qint64 time, bool force, bool force2)
{
    if (!m_story)
        return;
    const int page = m_story->pageIndexAt(time);
    qint64 position = 0;
    const int index = mediaIndexAt(time, &position);
    if (page == m_pageIndex) {
        // Without force a moved position is stored silently, so regular ticks do not reopen the
        // medium. A new page is announced in any case, even if the slice stays the same.
        const bool changed = index != m_mediaIndex || (force && position != m_mediaPosition);
        m_mediaIndex = index;
        m_mediaPosition = position;
        if (!changed && !force2)
            return;
    } else {
        m_pageIndex = page;
        m_mediaIndex = index;
        m_mediaPosition = position;
    }
    emit changed(page, index, position);
}

int StoryMediaPlaylist::mediaIndexAt(qint64 time, qint64 *position) const
{
    // With fewer than two slices the story time is itself the media position. Index 0 is given
    // even for a story without media; mediaInfo then rejects it against the count.
    qint64 inside = time;
    int index = 0;
    if (m_story && m_story->primaryMediaCount() >= 2) {
        index = -1;
        inside = 0;
        qint64 start = 0;
        for (int i = 0; i < m_story->primaryMediaCount(); ++i) {
            const qint64 length = sliceLength(i);
            // The end is exclusive. With slices of 4000 and 6000, time 5000 fails the first test,
            // start becomes 4000, and slice 1 is found at position 1000; time 10000 gives -1.
            if (start <= time && time < start + length) {
                index = i;
                inside = time - start;
                break;
            }
            start += length;
        }
    }
    if (position)
        *position = inside;
    return index;
}

int StoryMediaPlaylist::nextMediaIndex() const
{
    if (!m_story || m_story->primaryMediaCount() < 2)
        return -1;
    const int next = m_mediaIndex + 1;
    return next >= 0 && next < m_story->primaryMediaCount() ? next : -1;
}

bool StoryMediaPlaylist::moveToNext()
{
    if (!m_story || m_story->primaryMediaCount() < 2)
        return false;
    m_mediaIndex = m_mediaIndex < -1 ? 0 : m_mediaIndex + 1;
    if (m_mediaIndex >= m_story->primaryMediaCount()) {
        // True is still returned, because the end was announced; false tells the caller that no
        // signal went out and that it must stop the player itself.
        m_pageIndex = m_mediaIndex = -1;
        m_mediaPosition = -1;
        emit changed(-1, -1, -1);
        return true;
    }
    m_pageIndex = m_story->pageIndexAt(primaryMediaStartTime(m_mediaIndex));
    m_mediaPosition = m_story->primaryMediaAt(m_mediaIndex)->startTime;
    emit changed(m_pageIndex, m_mediaIndex, m_mediaPosition);
    return true;
}

StoryMediaInfo StoryMediaPlaylist::mediaInfo(int pageIndex, int mediaIndex) const
{
    qint64 endTime = 0;
    return mediaInfo(pageIndex, mediaIndex, endTime);
}

StoryMediaInfo StoryMediaPlaylist::mediaInfo(int pageIndex, int mediaIndex, qint64 &endTime) const
{
    StoryMediaInfo info;
    if (!m_story || pageIndex < 0 || pageIndex >= m_story->pageCount() || mediaIndex < 0
        || mediaIndex >= m_story->primaryMediaCount())
        return info;
    const kiv::MediaResource *slice = m_story->primaryMediaAt(mediaIndex);
    // A lone medium runs along the whole story, matching mediaIndexAt, so its end is the story's
    // duration and not its own endTime.
    endTime = m_story->primaryMediaCount() == 1 ? m_story->duration() : slice->endTime;
    const QString id = QString::fromStdString(slice->genRes);
    // Content set on the slice goes before a file on disk, and its address is passed on without a
    // check that it exists.
    if (!slice->content.empty()) {
        info.url = Resource(m_story->courseware()->primaryResource(id)).url();
        info.address = QString::fromStdString(slice->content);
        info.courseId = QString::fromStdString(slice->contentTag);
        // This constructor copies the bytes, so the info stays valid if the slice's content is
        // replaced.
        info.content = QByteArray(slice->contentData.data(), int(slice->contentData.size()));
        return info;
    }
    const QString path = m_story->resourceAbsoluteFilePath(id);
    // A missing file leaves the address empty, which callers take as nothing to play.
    if (!path.isEmpty() && QFileInfo::exists(path))
        info.address = path;
    return info;
}

} // namespace kivqplayer

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kivqplayer {

class Story;

// What to open for one primary media slice: an empty address means nothing to play.
struct StoryMediaInfo
{
    QString url;
    QString address;
    QString courseId;
    QByteArray content;
};

// Maps a story time to the primary medium and the position in it.
class StoryMediaPlaylist : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(StoryMediaPlaylist)

public:
    explicit StoryMediaPlaylist(QObject *parent = nullptr);

    Story *story() const { return m_story; }
    void setStory(Story *story);
    int pageIndex() const { return m_pageIndex; }
    int mediaIndex() const { return m_mediaIndex; }
    qint64 mediaPosition() const { return m_mediaPosition; }

    // force compares the position too; force2 announces even an unchanged slice.
    void seek(qint64 time, bool force, bool force2);
    // The slice playing at the time: 0 with fewer than two slices, -1 outside every slice.
    int mediaIndexAt(qint64 time, qint64 *position = nullptr) const;
    // The slice after the current one, -1 when there is none.
    int nextMediaIndex() const;
    // Where the slice starts on the story's time line.
    qint64 primaryMediaStartTime(int index) const;
    // Announces the next slice, or (-1, -1, -1) past the last; false with fewer than two slices.
    bool moveToNext();
    StoryMediaInfo mediaInfo(int pageIndex, int mediaIndex) const;
    StoryMediaInfo mediaInfo(int pageIndex, int mediaIndex, qint64 &endTime) const;

signals:
    void changed(int page_index, int media_index, qlonglong media_position);

private:
    qint64 sliceLength(int index) const;

    Story *m_story = nullptr;
    int m_pageIndex = -1;
    int m_mediaIndex = -1;
    qint64 m_mediaPosition = -1;
};

} // namespace kivqplayer

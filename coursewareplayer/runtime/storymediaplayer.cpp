/*
 * Keeps the line media player in step with the story clock. Story times go to the playlist, and
 * when that moves its cursor its changed signal comes back here, where a medium is opened or the
 * player stopped; nothing else here opens one. The same slot decides who drives the clock: the
 * medium, or the timeline's own timer when nothing can be played. When a medium ends the playlist
 * is moved on, which comes round to the same slot.
 */
#include "storymediaplayer.h"

#include "story.h"
#include "storymediaplaylist.h"
#include "timeline.h"

#include "abstractlinemediaplayer.h"
#include "mediavideosurface.h"
#include "model/mediaresource.h"
#include "videoframe.h"

namespace kivqplayer {

namespace {

// The next slice is prepared from this long before its start until shortly before it.
constexpr qint64 kPreloadFrom = 2000;
constexpr qint64 kPreloadUntil = 500;
constexpr int kNextMediumTolerance = 100;
constexpr int kTolerance = 30;

} // namespace

StoryMediaPlayer::StoryMediaPlayer(kiv::AbstractLineMediaPlayer *player, Timeline *timeline,
                                   QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_timeline(timeline)
    , m_playlist(new StoryMediaPlaylist(this))
{
    connect(m_playlist, &StoryMediaPlaylist::changed, this,
            &StoryMediaPlayer::onCurrentMediaChanged);
    connect(m_player, &kiv::AbstractLineMediaPlayer::finished, this,
            &StoryMediaPlayer::onPlayFinished);
}

void StoryMediaPlayer::setStory(Story *story)
{
    m_story = story;
    // Both indexes belong to the old story; left standing, they would keep the slice with the same
    // number in the new one from being prepared or opened.
    m_preloadedIndex = -1;
    m_finishedIndex = -1;
    m_playlist->setStory(story);
}

void StoryMediaPlayer::setVideoOutput(kiv::MediaVideoSurface *surface)
{
    m_player->setVideoOutput(surface);
}

void StoryMediaPlayer::setSpeed(double speed)
{
    m_player->setSpeed(speed);
}

int StoryMediaPlayer::mediaStatus() const
{
    return m_player->mediaStatus();
}

void StoryMediaPlayer::play()
{
    m_finishedIndex = -1;
    // A stopped player has nothing to continue, so the third argument makes the playlist announce
    // even an unchanged slice and the medium is opened again. The seek comes before the pause test
    // because opening may change the player's state.
    m_playlist->seek(m_timeline->position(), true, m_player->isStopped());
    if (m_player->isPaused())
        m_player->resume();
    else
        m_player->play();
}

void StoryMediaPlayer::pause()
{
    m_player->pause();
}
void StoryMediaPlayer::resume()
{
    m_player->resume();
}
void StoryMediaPlayer::stop()
{
    m_player->stop();
}

void StoryMediaPlayer::setPosition(qint64 time)
{
    m_finishedIndex = -1;
    m_playlist->seek(time, true, false);
}

void StoryMediaPlayer::tick(qint64 time)
{
    // After slice 0 ends early the playlist already stands on slice 1 while the clock may still be
    // in slice 0; a seek now would jump back, so it waits until the clock leaves the finished
    // slice.
    if (!m_player->isPlaying() && m_playlist->mediaIndexAt(time) != m_finishedIndex)
        m_playlist->seek(time, false, false);
    preloadMedia(time);
}

void StoryMediaPlayer::preloadMedia(qint64 time)
{
    const int mediaIndex = m_playlist->nextMediaIndex();
    if (mediaIndex < 0 || mediaIndex == m_preloadedIndex)
        return;
    // Every tick asks; the start is summed once and the page looked up only inside the window.
    const qint64 start = m_playlist->primaryMediaStartTime(mediaIndex);
    // For a slice starting at 60000 the window runs from 58000 up to, but not including, 59500.
    if (time < start - kPreloadFrom || time >= start - kPreloadUntil)
        return;
    const StoryMediaInfo info = m_playlist->mediaInfo(m_story->pageIndexAt(start), mediaIndex);
    // The index is not noted yet, so later ticks in the window ask again in case the content has
    // come by then.
    if (info.address.isEmpty())
        return;
    m_preloadedIndex = mediaIndex;
    m_player->preloadMedia(info.address, info.courseId, info.content,
                           m_story->primaryMediaAt(mediaIndex)->startTime);
}

void StoryMediaPlayer::stopMedia()
{
    if (!m_player->isPlaying() && !m_player->isPaused())
        return;
    m_player->stop();
    clearPicture();
}

void StoryMediaPlayer::notifyFrameProduced(const kiv::VideoFrame &frame, bool produced)
{
    if (kiv::MediaVideoSurface *output = m_player->videoOutput()) {
        output->clear();
        output->notifyFrameProduced(frame, produced);
    }
}

void StoryMediaPlayer::onCurrentMediaChanged(int pageIndex, int mediaIndex, qlonglong position)
{
    // mediaInfo leaves the end time alone when an index is out of range, so it needs a value here.
    qint64 endTime = 0;
    const StoryMediaInfo info = m_playlist->mediaInfo(pageIndex, mediaIndex, endTime);
    if (info.address.isEmpty()) {
        m_timeline->setAutoTimerAfterPlayMedia(true, true);
        m_player->stop();
        clearPicture();
        return;
    }
    m_timeline->setAutoTimerAfterPlayMedia(false, false);
    m_player->open(info.address, info.courseId, info.content, position, endTime,
                   static_cast<unsigned>(m_seekTolerance));
    // With the clock at rest the medium stays open at its position until play() or resume() starts
    // it.
    if (m_timeline->state() != Timeline::Running)
        return;
    // A position at or past the end has nothing left to play. The next slice is announced from
    // inside this call, so the slot may nest until a slice plays or the playlist runs out.
    if (endTime > position)
        m_player->play();
    else
        moveToNext();
}

void StoryMediaPlayer::onPlayFinished()
{
    // Noted before moving on, since moveToNext changes the playlist's index.
    m_finishedIndex = m_playlist->mediaIndex();
    moveToNext();
}

void StoryMediaPlayer::moveToNext()
{
    // The signal is delivered during the call below, so open() there reads the wider tolerance; it
    // is narrowed again once the call returns.
    m_seekTolerance = kNextMediumTolerance;
    // The clock gets its own timer first; if the next slice can be opened, the slot takes it away
    // again.
    m_timeline->setAutoTimerAfterPlayMedia(true, false);
    if (!m_playlist->moveToNext())
        m_player->stop();
    m_seekTolerance = kTolerance;
}

void StoryMediaPlayer::clearPicture()
{
    if (kiv::MediaVideoSurface *output = m_player->videoOutput()) {
        output->clear();
        output->notifyFrameProduced(kiv::VideoFrame(), false);
    }
}

} // namespace kivqplayer

#pragma once

#include <QObject>

namespace kiv {
class AbstractLineMediaPlayer;
class MediaVideoSurface;
struct VideoFrame;
} // namespace kiv

namespace kivqplayer {

class Story;
class StoryMediaPlaylist;
class Timeline;

// Plays a story's primary media on the line media player in step with the story clock: while
// a slice plays the clock follows it; outside every slice the media stop and the clock runs
// on its own timer.
class StoryMediaPlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(StoryMediaPlayer)

public:
    StoryMediaPlayer(kiv::AbstractLineMediaPlayer *player, Timeline *timeline,
                     QObject *parent = nullptr);

    StoryMediaPlaylist *playlist() const { return m_playlist; }
    void setStory(Story *story);
    void setVideoOutput(kiv::MediaVideoSurface *surface);
    void setSpeed(double speed);
    int mediaStatus() const;
    void play();
    void pause();
    void resume();
    void stop();
    void setPosition(qint64 time);
    void tick(qint64 time);
    // Prepares the next slice once, shortly before its start.
    void preloadMedia(qint64 time);
    void stopMedia();
    void notifyFrameProduced(const kiv::VideoFrame &frame, bool produced);
    int seekTolerance() const { return m_seekTolerance; }

private slots:
    void onCurrentMediaChanged(int pageIndex, int mediaIndex, qlonglong position);
    void onPlayFinished();

private:
    void clearPicture();
    void moveToNext();

    kiv::AbstractLineMediaPlayer *m_player;
    Timeline *m_timeline;
    Story *m_story = nullptr;
    StoryMediaPlaylist *m_playlist;
    int m_seekTolerance = 20;
    // The slice handed to preloadMedia last, so that it is prepared once.
    int m_preloadedIndex = -1;
    // The slice whose medium played to its end: the clock may still be inside it, and a tick
    // must not open it again.
    int m_finishedIndex = -1;
};

} // namespace kivqplayer

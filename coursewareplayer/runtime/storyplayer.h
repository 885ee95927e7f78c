#pragma once

#include "pausereason.h"

#include <QObject>
#include <QSet>

namespace kiv {
class AbstractLineMediaPlayer;
class MediaVideoSurface;
} // namespace kiv

namespace kivqplayer {

class AbstractPageLoader;
class Page;
class PagePlayer;
class PlayerSettings;
class Story;
class StoryMediaPlayer;
class Timeline;

// Plays one story as a timeline of pages: maps every clock time to its page, changes pages
// (waiting for their resources), and enforces each page's navigation and seek limits unless
// limits are ignored. GUI thread only.
class StoryPlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(StoryPlayer)

public:
    // The settings are kept, not read; the player and the loader are not owned.
    StoryPlayer(const PlayerSettings *settings, kiv::AbstractLineMediaPlayer *player,
                AbstractPageLoader *loader, QObject *parent = nullptr);
    ~StoryPlayer() override;

    // Kept for the player, never read here.
    const PlayerSettings *settings() const { return m_settings; }

    Timeline *timeline() const { return m_timeline; }
    StoryMediaPlayer *storyMediaPlayer() const { return m_media; }
    Story *story() const { return m_story; }
    void setStory(Story *story);
    int currentPageIndex() const { return m_currentPageIndex; }
    Page *currentPage() const;

    void setVideoOutput(kiv::MediaVideoSurface *surface);
    void setSpeed(double speed);
    int status() const;
    int pageCount() const;
    qint64 duration() const;
    qint64 position() const;
    bool isPlaying() const;
    bool isPaused() const;
    qint64 playDuration() const;
    qint64 studyDuration() const;
    // The pages shown since the last discard, each once however often it came.
    int learnedPageCount() const { return int(m_learnedPages.size()); }
    void setTimelineAllowInterrupted(bool allow);
    void discard();
    bool ignoreLimit() const { return m_ignoreLimit; }
    void setIgnoreLimit(bool ignore) { m_ignoreLimit = ignore; }
    PauseReason pauseReason() const { return m_pauseReason; }
    void setPauseReason(PauseReason reason) { m_pauseReason = reason; }

    bool isPlayEnabled() const;
    bool isPauseEnabled() const;
    bool isSeekEnabled() const;
    bool isHidePlayControls() const;
    bool canForwardPage() const;
    bool canBackwardPage() const;
    bool canSkip() const;
    bool needAutoResume() const;
    bool needInterrupt(qint64 time) const;

    void setPosition(qint64 time, bool force);
    bool canSeek(qint64 time) const;
    // The start of a restricted page between the current page and the time, or -1.
    qint64 prohibitionPosition(qint64 time) const;
    // How far the learner may seek now, or -1.
    qint64 currentProhibitPosition() const;
    void gotoPage(int index, bool force);
    bool canNextPage() const;
    void nextPage();
    bool canPrevPage() const;
    void prevPage();
    bool canPlay() const;
    void play();
    void pause(PauseReason reason);
    void resume();
    void stop();

signals:
    void aboutToLoad(kivqplayer::Page *page);
    void loadFinished(kivqplayer::Page *page);
    void statusChanged(int status);
    void stateChanged(int new_state, int previous_state);
    void currentTimeChanged(qlonglong current_time, int reason);
    void countdownStarted(qlonglong duration);
    void currentPageChanged(int cur_index, int pre_index);
    void bufferChanged(qlonglong buff_pos);
    void seekProhibited(qlonglong pos, int reason);

private slots:
    void onTimelineStateChanged(int state, int previous);
    void onCurrentTimeChanged(qlonglong time, int reason);
    void onPageLoaded(kivqplayer::Page *page);

private:
    void onCurrentPageChanged(int index);
    bool isRestricted(const Page *page) const;
    // Whether the time lies in the last 100 ms of the page while it may not be skipped.
    bool endsRestricted(const Page *page, qint64 time) const;
    bool playPauseEnabled() const;
    void seekAndResume(qint64 time, bool force);

    const PlayerSettings *m_settings;
    StoryMediaPlayer *m_media;
    Timeline *m_timeline;
    AbstractPageLoader *m_loader;
    Story *m_story = nullptr;
    int m_currentPageIndex = -1;
    PagePlayer *m_pagePlayer;
    qint64 m_lastPageOffset = 0;
    QSet<int> m_learnedPages;
    PauseReason m_pauseReason = InternalPause;
    bool m_internalSeek = false;
    // The current page waits for its resources.
    bool m_waitingForPage = false;
    bool m_ignoreLimit = false;
};

} // namespace kivqplayer

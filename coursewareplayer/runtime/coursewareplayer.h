/*
 * Declares a QObject that stands between its caller and the objects doing the playback work: a
 * media player and a page loader handed over at construction, and a courseware set afterwards.
 * Commands come in as method calls, and progress goes out as signals. Little state is kept here:
 * the chosen story's index, three base counters and pointers to the collaborators. A courseware
 * has to be set before a story can be chosen from it.
 */
#pragma once

#include "pausereason.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kiv {
// Forward declarations are enough because both types appear here only behind pointers.
class AbstractLineMediaPlayer;
class MediaVideoSurface;
} // namespace kiv

namespace kivqplayer {

class AbstractPageLoader;
class Courseware;
class Page;
class PlayerSettings;
class Story;
class StoryPlayer;

// The playback controller of one runtime courseware: chooses the story and forwards every
// command, query and signal to its story player. Totals are the bases the facade sets plus
// what this opening counted; a new courseware clears the bases. GUI thread only.
class CoursewarePlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CoursewarePlayer)

public:
    // With a parent, Qt deletes this object together with the parent; without one, the creator has
    // to delete it.
    CoursewarePlayer(const PlayerSettings *settings, kiv::AbstractLineMediaPlayer *player,
                     AbstractPageLoader *loader, QObject *parent = nullptr);
    ~CoursewarePlayer() override;

    // Kept for the player, never read here.
    const PlayerSettings *settings() const { return m_settings; }

    StoryPlayer *storyPlayer() const { return m_storyPlayer; }
    // Null until a courseware is set and again after it is destroyed, so check the result before
    // use.
    Courseware *courseware() const { return m_courseware; }
    void setCourseware(Courseware *courseware);
    void gotoStory(int index, qint64 position, bool force);
    // Starts at -1, which is no valid index, so test the value before using it to look up a story.
    int currentStoryIndex() const { return m_currentStoryIndex; }
    int storyCount() const;
    Story *storyAt(int index) const;
    Story *currentStory() const;
    int currentPageIndex() const;
    Page *currentPage() const;
    void setIgnoreLimit(bool ignore);
    PauseReason pauseReason() const;
    void setPauseReason(PauseReason reason);

    int currentLearnedPageCount() const;
    qint64 currentPlayDuration() const;
    qint64 currentStudyDuration() const;
    // Plain assignment without a signal: setting 60000 and then 5000 leaves a base of 5000, not
    // 65000.
    void setBasePlayDuration(qint64 duration) { m_basePlayDuration = duration; }
    void setBaseStudyDuration(qint64 duration) { m_baseStudyDuration = duration; }
    void setBaseLearnedPageCount(int count) { m_baseLearnedPageCount = count; }
    qint64 totalPlayDuration() const;
    qint64 totalStudyDuration() const;
    int totalLearnedPageCount() const;

    void setVideoOutput(kiv::MediaVideoSurface *surface);
    void setSpeed(double speed);
    int status() const;
    int pageCount() const;
    qint64 duration() const;
    qint64 position() const;
    void setPosition(qint64 position, bool force);
    void gotoPage(int index, bool force);
    bool canSkip() const;
    bool canSeek(qint64 position) const;
    bool canNextPage() const;
    void nextPage();
    bool canPrevPage() const;
    void prevPage();
    bool isPlaying() const;
    bool isPaused() const;
    bool canPlay() const;
    void play();
    void pause(PauseReason reason);
    void resume();
    void stop();
    void discard();
    bool needInterrupt(qint64 position) const;
    bool isPlayEnabled() const;
    bool isSeekEnabled() const;
    bool hidePlayControls() const;
    void setTimelineAllowInterrupted(bool allow);
    qint64 currentProhibitPosition() const;

signals:
    // The page type is written with its namespace because string-based connections compare
    // parameter types as text, so a shorter spelling would not match.
    void aboutToLoad(kivqplayer::Page *page);
    void loadFinished(kivqplayer::Page *page);
    void currentStoryChanged(int current);
    void statusChanged(int status);
    // The new value comes first and the previous one second, as in currentPageChanged; both are
    // int, so a slot that swaps them still compiles.
    void stateChanged(int new_state, int previous_state);
    void currentTimeChanged(qlonglong current_time, int reason);
    void reportRequested(int event_type, int event_id, QString event_json);
    void countdownStarted(qlonglong duration);
    void currentPageChanged(int cur_index, int pre_index);
    void bufferChanged(qlonglong buff_pos);
    void seekProhibited(qlonglong pos, int reason);

private slots:
    void onCoursewareAboutToBeReset();

private:
    void onCurrentStoryChanged(int index);

    const PlayerSettings *m_settings;
    AbstractPageLoader *m_loader;
    // A weak pointer: it reads null once the courseware is destroyed instead of dangling, and it
    // does not keep the courseware alive.
    QPointer<Courseware> m_courseware;
    int m_currentStoryIndex = -1;
    // Like m_settings and m_loader, this has no default value, so the constructor must set it.
    StoryPlayer *m_storyPlayer;
    qint64 m_basePlayDuration = 0;
    qint64 m_baseStudyDuration = 0;
    int m_baseLearnedPageCount = 0;
};

} // namespace kivqplayer

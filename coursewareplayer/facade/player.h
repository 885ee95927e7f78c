#pragma once

#include "kivplayer_sdk_export.h"
#include "playerwidget.h"
#include "questioninfo.h"
#include "stage/safewatermarkinfo.h"

#include <QObject>
#include <QString>

class QWidget;

namespace kivqplayer {

class PlayerPrivate;
class PlayerSettings;
class ServiceEnvironments;

// Plays one courseware at a time, opened by id from the content service or the offline store,
// from courseware XML, or as a plain media link, and keeps the learner's progress in learning
// records. The player owns every part it builds; the host embeds view() and drives the player.
// The result of an open call comes as loadFinished(code, message): before openContent
// returns, later in the other modes. Commands given while no courseware is open are ignored;
// queries then answer 0, -1 or false. GUI thread only, except that logRequested may be
// emitted on any thread that writes a library log line: connect it queued or automatic.
class KIVPLAYER_SDK_EXPORT Player : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Player)

public:
    // parent is the QObject parent of the player and the parent widget of view(). The data
    // root is rootDir when that folder exists, else the default folder; settingsJson is the
    // text the previous player's settings()->serialize() gave, or empty.
    Player(const QString &rootDir, const QString &settingsJson, QWidget *parent = nullptr);
    ~Player() override;

    // Owned by the player.
    PlayerSettings *settings();
    const PlayerSettings *settings() const;
    const ServiceEnvironments *serviceEnviorments() const;
    // Null once the widget has been deleted by its parent.
    PlayerWidget *view() const;

    // 0 production, 1 and 2 test; other values are ignored.
    void setServiceEnv(int env);
    // Resumes a load that waits for new credentials.
    void setAuthentication(const QString &tenantId, const QString &userSign,
                           const QString &accessToken);
    void setCoursewareLang(const QString &lang);
    // Kept across close().
    void setSafeWatermarkInfo(const SafeWatermarkInfo &info);
    SafeWatermarkInfo safeWatermarkInfo() const;

    // Each closes what is open first; false when the load was refused (empty id or URL, data
    // folders not usable). An offline id outside [A-Za-z0-9_-]+ ends with loadFinished(90).
    bool open(const QString &id, int storyIndex, qint64 positionMs);
    bool openOffline(const QString &id, int storyIndex, qint64 positionMs);
    bool openContent(const QString &id, const QString &name, const QString &xml, int storyIndex,
                     qint64 positionMs);
    bool openUrl(const QString &url, bool withControls, qint64 positionMs);
    // Saves the learning records, reports the study and remaining time, stops and forgets
    // the courseware; a media link only stops.
    void close();

    bool hasOpened() const;
    // Opened from the store or from XML.
    bool isOffline() const;
    QString coursewareId() const;
    QString coursewareName() const;

    // Lines 0 to 2 of the current environment.
    void setServiceLineIndex(int index);
    // Sets the line, reopens a courseware that failed to load and shows a notice.
    void switchServiceLineIndex(int index);
    // Only sets the next line; the player view's retry reopens.
    void switchNextServiceLine();

    void play();
    void pause();
    void resume();
    void stop();
    // Before an open: the start position of the next load.
    void setPosition(qint64 ms);
    // Another story, remembering where the jump came from for prevPage().
    void setPosition(int storyIndex, qint64 ms);
    void gotoStory(int storyId, int pageId);
    void gotoPage(int index);
    void nextPage();
    // The previous page, else back along the story jumps.
    void prevPage();
    // From the start again; a courseware not yet learned forgets its answers.
    void restudy();
    // Taken when 0 < speed < 2.0001.
    void setSpeed(double speed);
    double speed() const;
    void setIgnoreLimit(bool ignore);
    void setTimelineAllowInterrupted(bool allow);

    bool isPlaying() const;
    bool canSeek(qint64 ms) const;
    bool canPrevPage() const;
    bool canNextPage() const;
    int storyCount() const;
    int currentStoryIndex() const;
    // The current story's, in milliseconds.
    qint64 duration() const;
    qint64 position() const;
    int pageCount() const;
    int currentPageIndex() const;
    // 0 internal, 1 by the user.
    int pauseReason() const;
    qint64 currentPlayDuration() const;
    qint64 totalPlayDuration() const;
    qint64 currentStudyDuration() const;
    qint64 totalStudyDuration() const;
    int currentStudyPageNum() const;
    int totalStudyPageNum() const;
    bool isCurrentPageReady() const;
    bool isCurrentVideoVisible() const;

    // The totals the host has already reported, kept with the learning records.
    qint64 reportPlayDuration() const;
    qint64 reportStudyDuration() const;
    // Stores both and saves the learning records.
    void setReportDurations(qint64 playMs, qint64 studyMs);
    void saveLearningRecords();

    bool isLearned() const;
    void setLearned(bool learned);
    // The study time has reached half the story's duration.
    bool checkLearnedCondition() const;
    bool hasEvaluated() const;
    void setEvaluated(bool evaluated);
    // Open with at least 180 s of study time.
    bool checkEvaluable() const;
    bool haveAllExerciseWidgetsDone() const;
    bool hasArrivedSummaryPage() const;
    QuestionInfo questionInfo() const;

    void notifyNetworkState(bool online);
    bool isNetworkOnline() const;

signals:
    void authenticationRequested();
    void loadFinished(int error, const QString &message);
    void currentStoryChanged(int current);
    void positionChanged(qint64 position);
    // 0 running, 1 paused, 2 stopped.
    void stateChanged(int new_state, int previous_state);
    // 96: the media failed while playing.
    void error(int code, const QString &message);
    void studyFinished();
    void playFinished();
    void checkEvaluatedRequested();
    void propertyChanged();
    void networkStateChanged(bool online);
    void reportRequested(int event_type, const QString &event_id, const QString &event_json);
    void logRequested(int level, const QString &message);

private:
    friend class PlayerPrivate;

    void onLoadFinished(int code, const QString &message);
    void settleLoad(int code, const QString &message);
    void onCoursewareAboutToBeReset();
    void onMediaStatusChanged(int status);
    void onMediaPlayerError(int code);
    void onRetry();
    void onCurrentTimeChanged(qint64 time, int reason);
    void onCurrentPageChanged(int index, int previous);
    void onStateChanged(int state, int previous);
    void logHandler(int level, const QString &text);

    PlayerPrivate *d;
};

} // namespace kivqplayer

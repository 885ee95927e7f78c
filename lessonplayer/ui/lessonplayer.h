#pragma once

#include "lessoninfo.h"
#include "studyprogress.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

namespace kivqplayer {
class Player;
}

namespace qcorvane {

class LessonDownloadList;
class RequestTransport;
class UserSettings;
struct Request;
struct Response;

// Plays the lessons of the lesson view on one courseware player, which it creates as a child
// of the view and reuses for every lesson, and submits what the student studied. The user
// settings, the service client and the download list are borrowed. Every request carries the
// generation of the lesson it was made for; replies of a lesson already closed leave the next
// one alone. A progress submission made at close is kept until the service confirms it and is
// sent again, unchanged, with the next submission or when the network returns. GUI thread.
class LessonPlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonPlayer)

public:
    LessonPlayer(UserSettings *settings, RequestTransport *transport, LessonDownloadList *downloads,
                 QWidget *parent);
    ~LessonPlayer() override;

    // The player's widget; null once the view has deleted it.
    QWidget *view() const;
    RequestTransport *transport() const { return m_transport; }

    // Refused while a lesson is open (close it first) and for a record without ids. Online the
    // record's position is in seconds, offline in milliseconds.
    void openLesson(const LessonInfo &info, bool offline);
    void closeLesson();
    // The open lesson; an empty record when none is.
    const LessonInfo &lesson() const { return m_lesson; }

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    qint64 currentPosition() const;
    void setCurrentPosition(qint64 ms);
    QPixmap grabVideo() const;
    void setFullScreen(bool fullScreen);

public slots:
    // False, with nothing sent, when offline, with nothing open, while one is in flight or
    // with less than a second of play not yet reported.
    bool submitStudyProgress();
    // False, with nothing sent, when offline, not learned or while one is in flight.
    bool submitStudyResult();
    void checkEvaluated();
    void refreshUserSign();

signals:
    void openFinished(int code, const QString &message);
    void fullScreenChanged(bool fullScreen);
    void evaluateRequested();
    void addNoteRequested(const QString &text);
    void downloadRequested();
    void studyProgressSubmitted(int code);
    void studyResultSubmitted(int code);

private:
    // One progress body on its way. At close the ones in flight are kept: their times are
    // the player's already, so the body is sent again until the service confirms it.
    struct SentProgress
    {
        int id = 0;
        int generation = 0;
        LessonInfo lesson;
        StudyProgress progress;
        int userId = 0;
        qint64 playMs = 0;
        qint64 studyMs = 0;
        bool kept = false;
        bool inFlight = false;
    };

    void onOpenCoursewareFinished(int code, const QString &message);
    void onStateChanged(int newState, int oldState);
    void onSubmitStudyProgressFinished(int id, const Response &response);
    void onSubmitStudyResultFinished(int generation, const Response &response);
    void onRefreshUserSignFinished(int generation, const Response &response);
    void onCheckEvaluatedFinished(int generation, const Response &response);
    void onNetworkStateChanged(bool online);
    void internalSubmitStudyResult();
    bool sendProgress(SentProgress &sent);
    void resendKept();
    void keepInFlight();
    int userId() const;

    UserSettings *m_settings;
    RequestTransport *m_transport;
    LessonDownloadList *m_downloads;
    QPointer<kivqplayer::Player> m_player;
    LessonInfo m_lesson;
    // What one step of the stored start position is: seconds online, milliseconds offline.
    qint64 m_startStepMs = 1000;
    int m_generation = 0;
    bool m_progressInFlight = false;
    bool m_resultInFlight = false;
    qint64 m_pendingPlayMs = 0;
    qint64 m_pendingStudyMs = 0;
    bool m_closing = false;
    QList<SentProgress> m_sent;
    int m_nextSentId = 1;
    // One pair at most, however often the network flaps.
    QTimer *m_progressAfterReturn;
    QTimer *m_resultAfterReturn;
};

} // namespace qcorvane

#pragma once

#include "lessoninfo.h"

#include <QObject>
#include <QString>

namespace kivqplayer {
class CoursewareDownloadManager;
class CoursewareDownloader;
} // namespace kivqplayer

namespace qcorvane {

class RequestTransport;
struct Request;
struct Response;

// One download slot: asks the lesson service for a lesson's play information, then lets the
// courseware player's downloader store its courseware offline, renewing the user sign through
// the lesson information when the content service refuses it. Every job but a cancelled one
// ends with exactly one finished(code, message): 0 success, 258 a lesson that cannot be
// downloaded or whose sign cannot be renewed, 259 no courseware in the lesson information,
// else the lesson service's or the downloader's code. The transport and the manager must
// outlive the slot. GUI thread.
class LessonDownloader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(LessonDownloader)

public:
    LessonDownloader(kivqplayer::CoursewareDownloadManager *manager, RequestTransport *transport,
                     QObject *parent = nullptr);
    ~LessonDownloader() override;

    // False, changing nothing, while busy.
    bool download(int classId, int lessonId);
    // Ends the job without a signal.
    void cancel();
    bool isBusy() const { return m_busy; }
    void setUserId(int userId) { m_userId = userId; }
    int userId() const { return m_userId; }
    // The current or last job's lesson; a job starts from a record holding only its ids.
    const LessonInfo &lesson() const { return m_lesson; }

    void notifyFinished(int code, const QString &message);
    void onGetLessonInfoFinished(const Request &request, const Response &response);
    void onRefreshUserSignFinished(const Request &request, const Response &response);

signals:
    void progress(int classId, int lessonId, int percent, qint64 received, qint64 total);
    void finished(int code, const QString &message);

private:
    void requestLessonInfo(void (LessonDownloader::*handler)(const Request &, const Response &));
    bool takeReply(const Request &request);
    void onAuthenticationRequested();
    void onCoursewareFinished(int code, const QString &message, const QDateTime &lastModified);
    void stop();

    RequestTransport *m_transport;
    int m_pendingRequest = 0;
    int m_userId = 0;
    LessonInfo m_lesson;
    kivqplayer::CoursewareDownloader *m_downloader;
    bool m_busy = false;
};

} // namespace qcorvane

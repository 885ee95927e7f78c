#pragma once

#include "authinfo.h"
#include "lessoninfo.h"
#include "lessonrequest.h"
#include "lessonresponse.h"
#include "noteitemdata.h"
#include "serviceenvironment.h"
#include "studyprogress.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QImage;
class QNetworkAccessManager;

namespace qcorvane {

class RequestQueue;
class RequestTask;

// One log line waiting to leave in a batch report.
struct LogReport
{
    // The event type and id of the library's critical log lines.
    static constexpr char kCriticalLineType[] = "2390";
    static constexpr char kCriticalLineId[] = "2390001";

    QString eventType;
    QString eventId;
    QString text;
    int acc = 0;
};

// The client of the lesson services. Each call builds a request from a key of the URL table,
// queues it with the common headers as they are now (four run at once) and returns its
// sequence number at once, which cancels it; the answer reaches the handler once, never after
// a cancel or once the receiver is gone. Reports run one at a time on a queue of their own and
// expect no answer. Runs on the thread that made it; only sendLogReport may be called from
// others.
class RequestTransport : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(RequestTransport)

public:
    explicit RequestTransport(QObject *parent = nullptr);
    ~RequestTransport() override;

    void sendRequest(const Request &request, const ResponseHandler &handler, bool log,
                     int timeoutMs);
    void cancelRequest(int seq);
    static int getNextSeq();
    QNetworkAccessManager *networkAccessManager() const;

    int getClassConfig(int classId, const ResponseHandler &handler);
    int getLessonList(int userId, int lessonId, int classId, const ResponseHandler &handler);
    int getLessonInfo(int userId, int classId, int lessonId, const ResponseHandler &handler);
    // -1, with nothing sent, when an id is -1.
    int submitLearnProgress(const LessonInfo &lesson, const StudyProgress &progress, int userId,
                            const ResponseHandler &handler);
    int submitLearnResult(const LessonInfo &lesson, const StudyResult &result, int userId,
                          const ResponseHandler &handler);
    int checkEvaluation(int userId, int classId, int lessonId, const ResponseHandler &handler);
    int showEvaluation(int userId, int classId, int lessonId, const ResponseHandler &handler);
    // Pages count from 1; for a page of 0 or less nothing is sent and no answer follows.
    int getNoteList(NoteType type, int classId, int lessonId, int pageNum,
                    const ResponseHandler &handler);
    int addNote(const NoteItemData &note, const ResponseHandler &handler);
    int editNote(const NoteItemData &note, const ResponseHandler &handler);
    int delNote(int noteId, const ResponseHandler &handler);
    int markOtherNote(int noteId, const ResponseHandler &handler);
    int addPicImg(const QImage &picture, const ResponseHandler &handler);
    int getAuthorizationInfo(int classId, int lessonId, const ResponseHandler &handler);
    int getRefreshToken(const QString &clubAuthCookie, const ResponseHandler &handler,
                        const QMap<QString, QString> &headers);
    int updateClubAuth(const QString &clubAuth, const ResponseHandler &handler,
                       const QMap<QString, QString> &headers);
    int updateAccessToken(const QString &refreshToken, const ResponseHandler &handler,
                          const QMap<QString, QString> &headers);
    // Never logged: the body holds the link's sign and ticket, the answer the token.
    int getAccessTokenAndClubAuth(const AuthInfo &auth, const ResponseHandler &handler);
    int addNewWord(const QString &wordId, const QString &word, const QString &fromLang,
                   const QString &toLang, const ResponseHandler &handler);
    int checkClassExpiration(const QList<int> &classIds, const ResponseHandler &handler);
    // A HEAD request; the answer's lastModified is the courseware's.
    int getCoursewareLastModifiedDate(const QString &coursewareId, const QString &tenantId,
                                      const QString &userSign, const ResponseHandler &handler);

    // Reports: they leave without the access token, one at a time; a report that fails is
    // dropped. Log lines wait until eleven can leave in one batch.
    void sendBIReport(int eventType, const QString &eventId, const QString &eventJson);
    void sendLogReport(const QString &eventType, const QString &eventId, const QString &text,
                       int acc);
    void addLogReport(const QString &eventType, const QString &eventId, const QString &text,
                      int acc);
    void batchSendLogReports();

    QString sessionId;
    QString deviceId;
    QHash<QString, ServiceUrlArgs> urls;
    QMap<QString, QString> headers;
    int userId = 0;

signals:
    void logReportRequested(const QString &eventType, const QString &eventId, const QString &text,
                            int acc);

private:
    struct Call;
    int send(const Call &call, const ResponseHandler &handler);
    void queueReport(const QString &key, const QByteArray &json);

    RequestQueue *m_serviceQueue;
    RequestQueue *m_reportQueue;
    QList<LogReport> m_logReports;
    // Reports not yet ended, oldest first.
    QList<QPointer<RequestTask>> m_reports;
};

} // namespace qcorvane

/*
 * Turns each service call into a queued network request. A public method fills a Call with a URL
 * table key, the values for its URL, a body and options; send() numbers it, completes the URL and
 * passes a Request to sendRequest(), which wraps it in a RequestTask for the service queue. The
 * methods return only a number, since the answer comes later through the handler. The URL table
 * and the common headers are public members read at the moment of a call, so they must be filled
 * before the first one, and a change affects later calls only.
 */
#include "requesttransport.h"

#include "corvanesettings.h"
#include "logstream.h"
#include "requestqueue.h"
#include "requesttask.h"
#include "utility.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include <atomic>

namespace qcorvane {

namespace {

// Shared by all transports in the process, so that two of them do not hand out the same number.
// Atomic because getNextSeq() is static and not tied to one transport's thread. The first number
// is 1, which keeps early numbers apart from the -1 of a refused call.
std::atomic<int> s_seq { 0 };

// "%1" to "%3" filled in one pass, so that a value holding "%2" stays as it is.
QString fill(const QString &pattern, const QStringList &values)
{
    QString url;
    for (int i = 0; i < pattern.size(); ++i) {
        // A token is a percent sign and one digit. A non-digit has digitValue() -1 and so index
        // -2, "%0" has index -1; both are copied unchanged, as is a digit beyond the values. With
        // two values, "%2" has index 1 and is replaced, while "%3" has index 2 and stays.
        const int index = i + 1 < pattern.size() ? pattern.at(i + 1).digitValue() - 1 : -1;
        if (pattern.at(i) == QLatin1Char('%') && index >= 0 && index < values.size()) {
            url += values.at(index);
            // Skips the digit of the token; without this "%1" would leave a "1" behind its value.
            ++i;
        } else {
            url += pattern.at(i);
        }
    }
    return url;
}

// A text that goes into a URL: a token there must not open a query of its own.
QString encoded(const QString &text)
{
    // "a&b" becomes "a%26b". The "%2" in that result is not mistaken for a token, because fill()
    // does not scan the values it inserts.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// QJsonObject sorts its keys, so the order in which a caller lists the fields has no effect on the
// body.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// What one service method wants to send, before it has a number or a full URL. The defaults suit a
// logged JSON call without parameters; a method changes only what differs, and send() copies the
// rest into the Request.
struct RequestTransport::Call
{
    // Off silences a call whatever the URL table says; Entry leaves the choice to the logData flag
    // of the table entry.
    enum Log { Off, Entry };

    Call(const QString &key, Request::Method method = Request::Get)
        : key(key)
        , method(method)
    {
    }

    QString key;
    Request::Method method;
    QStringList values;
    // Appended after the tokens are filled, so a percent sign in it is never read as a token.
    QString suffix;
    QString body;
    QMap<QString, QString> headers;
    Log log = Entry;
    int timeoutMs = DeploymentSettings::serviceTimeoutMs();
    // When this is not empty the call is a multipart upload: send() then leaves the content type
    // unset, and formBoundary must be set as well.
    QList<QHttpPart> formParts;
    QByteArray formBoundary;
};

RequestTransport::RequestTransport(QObject *parent)
    : QObject(parent)
    , sessionId(QUuid::createUuid().toString())
    , deviceId(utility::getDeviceID())
    , m_serviceQueue(new RequestQueue(4, this))
    , m_reportQueue(new RequestQueue(1, this))
{
    logStream(0).noquote()
        << QStringLiteral("corvane: sessionID: %1, deviceID: %2").arg(sessionId, deviceId);
    // The queued connection makes addLogReport() run from the event loop of this object's thread,
    // whichever thread emits the signal, so the list of waiting reports needs no lock on this
    // path.
    connect(this, &RequestTransport::logReportRequested, this, &RequestTransport::addLogReport,
            Qt::QueuedConnection);
}

RequestTransport::~RequestTransport()
{
    // As children the queues would be deleted by ~QObject anyway, but only after the members of
    // this class are gone. Deleting them here ends their tasks while those members still exist.
    delete m_reportQueue;
    delete m_serviceQueue;
}

int RequestTransport::getNextSeq()
{
    return ++s_seq;
}

QNetworkAccessManager *RequestTransport::networkAccessManager() const
{
    return m_serviceQueue->networkAccessManager();
}

void RequestTransport::sendRequest(const Request &request, const ResponseHandler &handler, bool log,
                                   int timeoutMs)
{
    // The task keeps its own copy of the common headers, so a request that waits in the queue
    // still leaves with the headers of this moment, even if they are replaced meanwhile.
    auto *task = new RequestTask(request, handler, m_serviceQueue, headers, log, timeoutMs);
    if (handler.receiver) {
        // Made with the task as context, so it ends with the request: a caller that sends
        // many requests does not pile up connections.
        RequestQueue *queue = m_serviceQueue;
        // Copied because the lambda outlives this call, while the request is a reference to an
        // object of the caller, in send() a local one.
        const int seq = request.seq;
        connect(handler.receiver, &QObject::destroyed, task,
                [queue, seq] { queue->cancelRequest(seq); });
    }
    m_serviceQueue->addTask(task);
}

void RequestTransport::cancelRequest(int seq)
{
    m_serviceQueue->cancelRequest(seq);
}

// The common path of the service methods. The returned number is the one the task runs under, so
// the caller can pass it to cancelRequest() straight away.
int RequestTransport::send(const Call &call, const ResponseHandler &handler)
{
    Request request;
    request.seq = getNextSeq();
    request.method = call.method;
    request.headers = call.headers;
    // The key must be in the table: for an unknown one value() returns an empty entry, which
    // leaves no URL but the suffix.
    request.urlArgs = urls.value(call.key);
    request.url = fill(request.urlArgs.url, call.values) + call.suffix;
    request.body = call.body;
    request.formParts = call.formParts;
    request.formBoundary = call.formBoundary;
    if (call.formParts.isEmpty())
        request.contentType = QStringLiteral("application/json");
    // Both sides must agree to log: Off wins over a set flag in the table, and an unset flag wins
    // over Entry.
    sendRequest(request, handler, call.log == Call::Entry && request.urlArgs.logData,
                call.timeoutMs);
    return request.seq;
}

int RequestTransport::getClassConfig(int classId, const ResponseHandler &handler)
{
    Call call(QStringLiteral("class_getConfig"));
    call.values = QStringList { QString::number(classId) };
    call.log = Call::Off;
    return send(call, handler);
}

int RequestTransport::getLessonList(int userId, int lessonId, int classId,
                                    const ResponseHandler &handler)
{
    Call call(QStringLiteral("lesson_getList"));
    // The order follows the template (lesson, class, user), not the parameters. This method takes
    // the lesson before the class and getLessonInfo() the class before the lesson; all are ints,
    // so the compiler does not notice a swap. For lesson 3 and class 5 the calls are
    // getLessonList(7, 3, 5) and getLessonInfo(7, 5, 3), and both give
    // "lessonId=3&classId=5&userId=7".
    call.values = QStringList { QString::number(lessonId), QString::number(classId),
                                QString::number(userId) };
    call.log = Call::Off;
    return send(call, handler);
}

int RequestTransport::getLessonInfo(int userId, int classId, int lessonId,
                                    const ResponseHandler &handler)
{
    Call call(QStringLiteral("lesson_getInfo"));
    call.values = QStringList { QString::number(lessonId), QString::number(classId),
                                QString::number(userId) };
    call.log = Call::Off;
    return send(call, handler);
}

namespace {

// Only -1 counts as a missing id; 0 and other negative numbers pass. When this fails, the callers
// return -1 before a request exists, so their handler is never called.
bool validIds(int userId, const LessonInfo &lesson)
{
    if (userId != -1 && lesson.classId != -1 && lesson.lessonId != -1)
        return true;
    logStream(3).noquote() << QStringLiteral(
                                  "invalid id: user_id = %1, class_id = %2, lesson_id = %3")
                                  .arg(userId)
                                  .arg(lesson.classId)
                                  .arg(lesson.lessonId);
    return false;
}

} // namespace

int RequestTransport::submitLearnProgress(const LessonInfo &lesson, const StudyProgress &progress,
                                          int userId, const ResponseHandler &handler)
{
    if (!validIds(userId, lesson))
        return -1;
    Call call(QStringLiteral("lesson_saveLearnProgress"), Request::Post);
    call.values = QStringList { QString::number(lesson.lessonId), QString::number(lesson.classId),
                                QString::number(userId) };
    // The ids go out twice, as text in the URL and as numbers here, and both must come from the
    // same lesson.
    call.body = compact({ { "class_id", lesson.classId },
                          { "lesson_id", lesson.lessonId },
                          { "playPageNum", progress.playPageNum },
                          { "playPosition", progress.playPosition },
                          { "status", progress.status },
                          { "realStudyTime", progress.realStudyTime },
                          { "studyDuration", progress.studyDuration },
                          { "studyPageNum", progress.studyPageNum },
                          { "totalPageNum", progress.totalPageNum },
                          { "totalTime", progress.totalTime },
                          { "user_id", userId },
                          { "learnPlatform", 0 } });
    return send(call, handler);
}

int RequestTransport::submitLearnResult(const LessonInfo &lesson, const StudyResult &result,
                                        int userId, const ResponseHandler &handler)
{
    if (!validIds(userId, lesson))
        return -1;
    // The lesson's key is "lessonID" here but "lesson_id" in the progress body, so the two bodies
    // cannot share one builder as they stand. The ids travel only in the body, as this URL has no
    // tokens.
    QJsonObject body { { "arriveResultsPage", result.arriveResultsPage },
                       { "class_id", lesson.classId },
                       { "lessonID", lesson.lessonId },
                       { "playTime", result.playTime },
                       { "studyTime", result.studyTime },
                       { "user_id", userId },
                       { "learnPlatform", 0 },
                       { "IsStudy", result.isStudy } };
    // Without questions the three keys are left out rather than sent as 0: the body then has eight
    // fields instead of eleven.
    if (result.questionCount > 0) {
        body.insert("questionCount", result.questionCount);
        body.insert("rightQuestionCount", result.rightQuestionCount);
        body.insert("studyRate", result.studyRate);
    }
    Call call(QStringLiteral("lesson_learnComplete"), Request::Post);
    call.body = compact(body);
    return send(call, handler);
}

namespace {

// The common body of checkEvaluation() and showEvaluation(). Its lessonType, locationId and
// platform values also stand in the "evaluate_page" template of the URL table, so a change to one
// of them concerns both places.
QString evaluationQuery(int userId, int classId, int lessonId)
{
    return compact({ { "class_id", classId },
                     { "lesson_id", lessonId },
                     { "lessonType", 1 },
                     { "locationId", 0 },
                     { "locationType", 0 },
                     { "platform", 3 },
                     { "user_id", userId } });
}

} // namespace

int RequestTransport::checkEvaluation(int userId, int classId, int lessonId,
                                      const ResponseHandler &handler)
{
    Call call(QStringLiteral("check_evaluation"), Request::Post);
    // The only difference from showEvaluation(). It opens the query itself, so the
    // "check_evaluation" template must not contain one.
    call.suffix = QStringLiteral("?menteeActive=1");
    call.body = evaluationQuery(userId, classId, lessonId);
    return send(call, handler);
}

int RequestTransport::showEvaluation(int userId, int classId, int lessonId,
                                     const ResponseHandler &handler)
{
    Call call(QStringLiteral("check_evaluation"), Request::Post);
    call.body = evaluationQuery(userId, classId, lessonId);
    return send(call, handler);
}

int RequestTransport::getNoteList(NoteType type, int classId, int lessonId, int pageNum,
                                  const ResponseHandler &handler)
{
    // The number returned here belongs to no request. It looks like any other to the caller, so
    // code that waits for an answer to it would wait forever.
    if (pageNum <= 0)
        return getNextSeq();
    Call call(type == NoteType::Mine ? QStringLiteral("myNote_getList")
                                     : QStringLiteral("othersNote_getList"));
    // Class before lesson, unlike the lesson calls: class 5, lesson 3, page 1 gives
    // "classes/5/lessons/3" and "pageNum=1".
    call.values = QStringList { QString::number(classId), QString::number(lessonId),
                                QString::number(pageNum) };
    return send(call, handler);
}

int RequestTransport::addNote(const NoteItemData &note, const ResponseHandler &handler)
{
    Call call(QStringLiteral("myNote_add"), Request::Post);
    call.body = compact({ { "class_id", note.classId },
                          { "isDisplayTime", note.isDisplayTime },
                          { "isPublic", note.isPublic },
                          { "lesson_id", note.lessonId },
                          { "noteContent", note.noteContent },
                          { "notePicture", note.notePicture },
                          { "secondPoint", note.secondPoint } });
    return send(call, handler);
}

int RequestTransport::editNote(const NoteItemData &note, const ResponseHandler &handler)
{
    Call call(QStringLiteral("myNote_edit"), Request::Put);
    call.values = QStringList { QString::number(note.noteId) };
    // Only these three fields can be changed by an edit; the note's class, lesson and time point
    // are not sent, and its id is in the URL.
    call.body = compact({ { "isPublic", note.isPublic },
                          { "noteContent", note.noteContent },
                          { "notePicture", note.notePicture } });
    return send(call, handler);
}

int RequestTransport::delNote(int noteId, const ResponseHandler &handler)
{
    // Shares its URL template with "myNote_edit"; the HTTP method alone tells the two apart.
    Call call(QStringLiteral("myNote_delete"), Request::Delete);
    call.values = QStringList { QString::number(noteId) };
    call.log = Call::Off;
    return send(call, handler);
}

int RequestTransport::markOtherNote(int noteId, const ResponseHandler &handler)
{
    Call call(QStringLiteral("othersNote_mark"), Request::Post);
    call.values = QStringList { QString::number(noteId) };
    return send(call, handler);
}

int RequestTransport::addPicImg(const QImage &picture, const ResponseHandler &handler)
{
    QByteArray png;
    // The buffer writes straight into png, so the image must be saved before the bytes are handed
    // to setBody().
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    const QString name
        = QStringLiteral("kiv_note_%1.png")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
    part.setBody(png);
    Call call(QStringLiteral("image_addImg"), Request::Post);
    call.formParts = { part };
    // A new boundary for each upload, so that it will not turn up in the image bytes. Id128 gives
    // 32 hex digits without braces or dashes, 41 characters with the prefix.
    call.formBoundary = "kiv_form_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    return send(call, handler);
}

int RequestTransport::getAuthorizationInfo(int classId, int lessonId,
                                           const ResponseHandler &handler)
{
    Call call(QStringLiteral("authorization_web"));
    call.values = QStringList { QString::number(classId), QString::number(lessonId) };
    return send(call, handler);
}

int RequestTransport::getRefreshToken(const QString &clubAuthCookie, const ResponseHandler &handler,
                                      const QMap<QString, QString> &headers)
{
    Call call(QStringLiteral("clubAuth_get_refreshToken"), Request::Post);
    call.body = compact({ { "club_auth_cookie", clubAuthCookie } });
    call.headers = headers;
    // Replaces the general service time-out set by Call; the token exchange below has its own
    // setting too.
    call.timeoutMs = DeploymentSettings::refreshTokenTimeoutMs();
    return send(call, handler);
}

int RequestTransport::updateClubAuth(const QString &clubAuth, const ResponseHandler &handler,
                                     const QMap<QString, QString> &headers)
{
    Call call(QStringLiteral("refresh_clubAuth"));
    // The token becomes a query value, so it is encoded; the cookie in getRefreshToken() goes into
    // JSON, which does its own escaping.
    call.values = QStringList { encoded(clubAuth) };
    call.headers = headers;
    return send(call, handler);
}

int RequestTransport::updateAccessToken(const QString &refreshToken, const ResponseHandler &handler,
                                        const QMap<QString, QString> &headers)
{
    Call call(QStringLiteral("refresh_token"));
    call.values = QStringList { encoded(refreshToken) };
    call.headers = headers;
    return send(call, handler);
}

int RequestTransport::getAccessTokenAndClubAuth(const AuthInfo &auth,
                                                const ResponseHandler &handler)
{
    Call call(QStringLiteral("getToken"), Request::Post);
    call.body = compact({ { "class_id", auth.classId },
                          { "lesson_id", auth.lessonId },
                          { "sign", auth.sign },
                          { "ticket", auth.ticket },
                          { "tokenType", auth.tokenType } });
    // Needed although Entry is the default for good reason elsewhere: the table has logData set
    // for "getToken", so only Off keeps this call out of the log.
    call.log = Call::Off;
    call.timeoutMs = DeploymentSettings::tokenExchangeTimeoutMs();
    return send(call, handler);
}

int RequestTransport::addNewWord(const QString &wordId, const QString &word,
                                 const QString &fromLang, const QString &toLang,
                                 const ResponseHandler &handler)
{
    Call call(QStringLiteral("vocablist_add"), Request::Post);
    call.body = compact({ { "wordId", wordId },
                          { "word", word },
                          { "fromLang", fromLang },
                          { "toLang", toLang },
                          { "type", 1 },
                          { "relationId", 0 } });
    return send(call, handler);
}

int RequestTransport::checkClassExpiration(const QList<int> &classIds,
                                           const ResponseHandler &handler)
{
    // The ids keep their order and duplicates, so 4 and 9 give {"classIds":[4,9]}; an empty list
    // is still sent, as an empty array.
    QJsonArray ids;
    for (const int id : classIds)
        ids.append(id);
    Call call(QStringLiteral("class_check_expiration"), Request::Post);
    call.body = compact({ { "classIds", ids } });
    return send(call, handler);
}

int RequestTransport::getCoursewareLastModifiedDate(const QString &coursewareId,
                                                    const QString &tenantId,
                                                    const QString &userSign,
                                                    const ResponseHandler &handler)
{
    Call call(QStringLiteral("kiv_last_modified"), Request::Head);
    // The id is the last part of the path, so the template has to end in a slash. Encoding turns a
    // slash within the id into "%2F", which keeps it a single path segment.
    call.suffix = encoded(coursewareId);
    call.headers = { { QStringLiteral("X-Tenant-Id"), tenantId },
                     { QStringLiteral("X-User-Sign"), userSign } };
    return send(call, handler);
}

} // namespace qcorvane

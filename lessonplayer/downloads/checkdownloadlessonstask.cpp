/*
 * Works through the download records in three stages: one request for the expiry of their classes,
 * then lesson info record by record, then last-modified dates record by record. Each reply handler
 * stores its finding in the model and asks for the next record; at the end of the list the stage
 * hands over to the next, and the last one finishes the task. The cursor and the two ids remember
 * the record being asked about, and m_pendingRequest the one reply awaited. A failed reply does
 * not stop the chain.
 */
#include "checkdownloadlessonstask.h"

#include "lessondownloadlist.h"
#include "lessoninfoparser.h"
#include "logstream.h"
#include "requesttransport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace qcorvane {

namespace {

// The lesson service's answers that mean the lesson is not served any more.
bool refusesLesson(int status)
{
    return status == 40001 || status == 40302 || status == 50000;
}

// Records in these states prompt no request of their own in any of the three stages.
bool isQueued(int status)
{
    return status == LessonDownload::Added || status == LessonDownload::Waiting
        || status == LessonDownload::Downloading;
}

// A record marked LessonInvalid still passes here, unlike in asksLastModified, so that a lesson
// the service serves again can be set back to Valid.
bool asksLessonInfo(int status, int contentStatus)
{
    return !isQueued(status) && contentStatus != LessonDownload::ClassExpired;
}

// Looks at settled downloads only. A finished lesson that the stage before has just marked
// LessonInvalid is passed over, which spares a request.
bool asksLastModified(int status, int contentStatus)
{
    return (status == LessonDownload::Finished || status == LessonDownload::Failure)
        && contentStatus != LessonDownload::ClassExpired
        && contentStatus != LessonDownload::LessonInvalid;
}

} // namespace

CheckDownloadLessonsTask::CheckDownloadLessonsTask(LessonDownloadList *model,
                                                   RequestTransport *transport, int userId,
                                                   QObject *parent)
    : Task(0, true, 0, parent)
    , m_model(model)
    , m_transport(transport)
    , m_userId(userId)
{
    // Positions and records of another user mean nothing to this check.
    connect(model, &LessonDownloadList::modelAboutToBeReset, this, &CheckDownloadLessonsTask::end);
    connect(model, &QObject::destroyed, this, &CheckDownloadLessonsTask::end);
    // Without its transport no answer would ever come.
    connect(transport, &QObject::destroyed, this, &CheckDownloadLessonsTask::end);
}

// The set names each class once however many of its lessons are listed: records of classes 7, 7
// and 9 give 7 and 9, in no fixed order. The ids 0 and -1 are left out.
QList<int> CheckDownloadLessonsTask::countedClasses() const
{
    QSet<int> ids;
    for (const LessonDownload &download : m_model->downloads()) {
        if (download.classId != 0 && download.classId != -1 && !isQueued(download.downloadStatus))
            ids.insert(download.classId);
    }
    return ids.values();
}

void CheckDownloadLessonsTask::startImpl()
{
    const QList<int> classes = countedClasses();
    if (classes.isEmpty())
        return finish();
    m_pendingRequest = m_transport->checkClassExpiration(
        classes, ResponseHandler(this, &CheckDownloadLessonsTask::onCheckClassExpirationFinished));
}

void CheckDownloadLessonsTask::onCheckClassExpirationFinished(const Request &request,
                                                              const Response &response)
{
    // Drops a reply that comes after the task has ended or that answers a request other than the
    // one awaited.
    if (!isRunning() || request.seq != m_pendingRequest)
        return;
    m_pendingRequest = 0;
    if (response.status == 0) {
        QSet<int> unanswered;
        for (const int id : countedClasses())
            unanswered.insert(id);
        for (const QJsonValue &value : response.data.toArray()) {
            // An item with neither key is passed over, so its class stays in the unanswered set
            // and is dealt with after the loop.
            const QJsonObject item = value.toObject();
            if (!item.contains(QLatin1String("courseWareNeverExpire"))
                && !item.contains(QLatin1String("expiredDate")))
                continue;
            const int classId = item.value(QLatin1String("classId")).toInt();
            // Never expiring wins over a date given in the same item; the model is then handed a
            // null date.
            if (item.value(QLatin1String("courseWareNeverExpire")).toBool()) {
                m_model->setClassExpireDate(classId, QDateTime());
                unanswered.remove(classId);
                continue;
            }
            const QDateTime date = QDateTime::fromString(
                item.value(QLatin1String("expiredDate")).toString(), Qt::ISODate);
            // A date that cannot be read leaves the class unanswered. An item that says false for
            // never expiring and has no date ends the same way, with the 1980 date.
            if (date.isValid()) {
                m_model->setClassExpireDate(classId, date);
                unanswered.remove(classId);
            }
        }
        // A class the reply leaves out, or describes unreadably, counts as expired.
        for (const int classId : qAsConst(unanswered))
            m_model->setClassExpireDate(classId, QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    }
    // Reached after a failed reply too: the expiry dates then stay as they were and the lessons
    // are still asked about. With the cursor at -1, advance() begins at record 0.
    m_cursor = -1;
    getNextLessonInfo();
}

// Steps before it looks, so the record just handled is not offered again. The ids are copied
// because positions can shift while the request runs. At the end the cursor goes back to -1, which
// lets the next stage start from the first record.
bool CheckDownloadLessonsTask::advance(bool (*passes)(int status, int contentStatus))
{
    const QList<LessonDownload> &downloads = m_model->downloads();
    for (++m_cursor; m_cursor < downloads.size(); ++m_cursor) {
        const LessonDownload &download = downloads.at(m_cursor);
        if (passes(download.downloadStatus, download.contentStatus)) {
            m_classId = download.classId;
            m_lessonId = download.lessonId;
            return true;
        }
    }
    m_cursor = -1;
    return false;
}

// Returns -2 for a reply to ignore, which must not continue the chain, and -1 for a record that is
// gone, after which the chain goes on. If record 3 was removed, the cursor becomes 2 and advance()
// looks at 3, where the old 4 now stands. If record 1 was removed instead, record 3 is found at 2,
// and the next look is again at 3.
int CheckDownloadLessonsTask::takeReply(const Request &request)
{
    if (!isRunning() || request.seq != m_pendingRequest)
        return -2;
    m_pendingRequest = 0;
    const int index = m_model->indexOf(m_classId, m_lessonId);
    // A record gone from before the cursor leaves the next one at the cursor's place.
    m_cursor = index >= 0 ? index : qMax(-1, m_cursor - 1);
    return index;
}

void CheckDownloadLessonsTask::getNextLessonInfo()
{
    if (!advance(&asksLessonInfo))
        return getNextLastModifiedDate();
    m_pendingRequest = m_transport->getLessonInfo(
        m_userId, m_classId, m_lessonId,
        ResponseHandler(this, &CheckDownloadLessonsTask::onGetLessonInfoFinished));
}

void CheckDownloadLessonsTask::onGetLessonInfoFinished(const Request &request,
                                                       const Response &response)
{
    const int index = takeReply(request);
    if (index == -2)
        return;
    if (index >= 0 && response.status != 0) {
        logStream(0) << "corvane: failed to get lesson info" << response.status << response.message;
        // Only the answers that refuse the lesson mark it; another error is just logged and leaves
        // the record's state alone.
        if (refusesLesson(response.status))
            m_model->setDownloadContentStatus(index, LessonDownload::LessonInvalid);
    } else if (index >= 0) {
        // The refusal of an earlier check held only while the service said so.
        if (m_model->downloads().at(index).contentStatus == LessonDownload::LessonInvalid)
            m_model->setDownloadContentStatus(index, LessonDownload::Valid);
        LessonInfo info;
        utility::parseLessonInfo(response.data.toObject(), info);
        // Set after parsing, so that the info carries the ids that were asked about, whatever the
        // reply holds.
        info.classId = m_classId;
        info.lessonId = m_lessonId;
        m_model->updateDownloadLessonInfo(info);
    }
    getNextLessonInfo();
}

void CheckDownloadLessonsTask::getNextLastModifiedDate()
{
    if (!advance(&asksLastModified))
        return finish();
    // The cursor is a valid position here because advance() has just returned true. Tenant and
    // signature come from the record itself, so one check can cover downloads of several tenants.
    const LessonDownload &download = m_model->downloads().at(m_cursor);
    m_pendingRequest = m_transport->getCoursewareLastModifiedDate(
        download.coursewareId, download.tenantId, download.userSign,
        ResponseHandler(this, &CheckDownloadLessonsTask::onGetLastModifiedDateFinished));
}

void CheckDownloadLessonsTask::onGetLastModifiedDateFinished(const Request &request,
                                                             const Response &response)
{
    const int index = takeReply(request);
    if (index == -2)
        return;
    if (index >= 0 && response.status != 0) {
        logStream(0) << "corvane: failed to get courseware last modified" << response.status
                     << response.message;
    } else if (index >= 0) {
        m_model->setLessonLastModifiedDate(index, response.lastModified);
    }
    getNextLastModifiedDate();
}

// Stops the check early. Three signals lead here and more than one may come, so a task that no
// longer runs is left alone.
void CheckDownloadLessonsTask::end()
{
    if (!isRunning())
        return;
    // When the transport's own destruction led here, Qt has already cleared the QPointer, and
    // there is nothing left to cancel.
    if (m_pendingRequest != 0 && m_transport)
        m_transport->cancelRequest(m_pendingRequest);
    m_pendingRequest = 0;
    m_model.clear();
    finish();
}

} // namespace qcorvane

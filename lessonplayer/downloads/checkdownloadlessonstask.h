#pragma once

#include "task.h"

#include <QPointer>

namespace qcorvane {

class LessonDownloadList;
class RequestTransport;
struct Request;
struct Response;

// Asks the services about every download of the model, one request at a time, and marks what
// it finds: expired classes, lessons the service refuses, coursewares replaced or changed since
// they were downloaded. A record is held by its ids while its request runs, so a reply whose
// record is gone is dropped; a reset of the model ends the check. Each request ends by the
// transport's time-out at the latest, so a check over N records ends within 2N + 1 of them.
// Ends with finished(), never failed(); deletes itself. GUI thread.
class CheckDownloadLessonsTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(CheckDownloadLessonsTask)

public:
    CheckDownloadLessonsTask(LessonDownloadList *model, RequestTransport *transport, int userId,
                             QObject *parent = nullptr);

    void onCheckClassExpirationFinished(const Request &request, const Response &response);
    void onGetLessonInfoFinished(const Request &request, const Response &response);
    void onGetLastModifiedDateFinished(const Request &request, const Response &response);
    void getNextLessonInfo();
    void getNextLastModifiedDate();

protected slots:
    void startImpl() override;

private:
    QList<int> countedClasses() const;
    // Moves the cursor to the next record after it that passes; false at the end.
    bool advance(bool (*passes)(int status, int contentStatus));
    // The record the reply is for, -1 when it is gone; the cursor follows it.
    int takeReply(const Request &request);
    void end();

    QPointer<LessonDownloadList> m_model;
    QPointer<RequestTransport> m_transport;
    int m_userId;
    int m_cursor = -1;
    int m_classId = -1;
    int m_lessonId = -1;
    int m_pendingRequest = 0;
};

} // namespace qcorvane

#pragma once

#include "lessonrequest.h"
#include "lessonresponse.h"
#include "task.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>

class QNetworkReply;

namespace qcorvane {

class RequestQueue;

// One HTTP exchange of the lesson services: sends its request through the queue's network
// access manager, bounds the reply, turns it into a Response and hands that to the handler
// exactly once, unless the request is cancelled. Its id is the request's number; it deletes
// itself once it has ended. The time-out counts from the start, not from the queueing.
class RequestTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(RequestTask)

public:
    RequestTask(const Request &request, const ResponseHandler &handler, RequestQueue *queue,
                const QMap<QString, QString> &commonHeaders, bool log, int timeoutMs);
    ~RequestTask() override;

    const Request &request() const { return m_request; }
    void abortReply() { terminateImpl(); }

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private:
    void onResponse(const Request &request, const Response &response);
    void onReadyRead();
    void onMetaData();
    void onFinished();
    void onError();
    // Reads what is left of the body and ends the exchange; false when it has ended already.
    bool takeLastBytes();
    void refuse(int code, const QString &message);
    void dropReply();
    void logRequest(const QMap<QString, QString> &sent) const;
    void logResponse(const Response &response) const;

    RequestQueue *m_queue;
    QMap<QString, QString> m_commonHeaders;
    Request m_request;
    ResponseHandler m_handler;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    qint64 m_limit;
    bool m_log;
    bool m_done = false;
};

} // namespace qcorvane

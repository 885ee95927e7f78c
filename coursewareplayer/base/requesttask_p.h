#pragma once

#include "request.h"
#include "response.h"
#include "task.h"

#include <QPointer>

class QNetworkAccessManager;

namespace kivqbase {

class GuardedReply;

// One request of the transport: sends it, repeats it after a transfer that brought no whole
// reply while repeats remain, and posts exactly one reply to the receiver's slot, unless it is
// cancelled. The task's id is the request's sequence number; its time-out covers the repeats and
// the redirects, which it follows hop by hop as GuardedReply allows. The body is read as it
// arrives, up to the reply size limit.
class RequestTask final : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(RequestTask)

public:
    RequestTask(QNetworkAccessManager *manager, const Request &request, int timeoutMs, int repeats,
                QObject *receiver, const char *slot, QObject *parent);
    ~RequestTask() override;

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private:
    // Sends the current hop: the request itself first, then each redirect it follows.
    void sendHop();
    void onReadyRead();
    void onReplyFinished();
    void dropReply();
    void deliver(const Response &response);

    QNetworkAccessManager *m_manager;
    Request m_request;
    // The request as the current hop sends it.
    Request m_hop;
    int m_hops = 0;
    int m_repeatsLeft;
    QPointer<QObject> m_receiver;
    QByteArray m_slot;
    QNetworkReply *m_reply = nullptr;
    GuardedReply *m_guard = nullptr;
    QByteArray m_body;
};

} // namespace kivqbase

#pragma once

#include "opencoursewareresponsebody.h"
#include "request.h"
#include "response.h"
#include "task.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace kivqbase {
class RequestTransport;
}

namespace kivqplayer {

// Fetches the content of one courseware from the content service: one RSA key pair per fetch,
// the public key in every request, the content whole or part by part, each reply decrypted
// with the private key. A refusal of the credentials emits authenticationRequested and waits
// for resume(). Ends with received(body) and finished(), or failed(code, message):
// 2 nothing readable (no cipher key, a reply that decrypts to nothing, a body that is not a
// JSON object), 4 time-outs, 5 paging that does not end, 94 no key pair, 10002 network,
// else the service's own status. Auto-deletes; GUI thread.
//
// Time-outs are deployment limits: "content/requestTimeoutMs" (20000) per request and
// "content/taskTimeoutMs" (60000) for the whole fetch, waiting for credentials included.
class GetCoursewareContentTask : public kivqbase::Task
{
    Q_OBJECT

public:
    using KeyMaker = std::function<bool(QString &publicKey, QString &privateKey)>;
    using Clock = std::function<qint64()>; // Unix seconds for the time-based code

    GetCoursewareContentTask(const QString &coursewareId, kivqbase::RequestTransport *transport,
                             QObject *parent = nullptr);

    // Sent with the first request and every resumed one; the owner replaces them before
    // resume() when the service refused them.
    QString tenantId() const { return m_tenantId; }
    void setTenantId(const QString &value) { m_tenantId = value; }
    QString userSign() const { return m_userSign; }
    void setUserSign(const QString &value) { m_userSign = value; }

    bool isWaitingForAuthentication() const { return m_waitingForAuthentication; }

    // For tests: another key maker or clock than the cipher's own.
    void setKeyMaker(KeyMaker maker) { m_keyMaker = std::move(maker); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Sends the current part again with the task's credentials when a refusal left the task
    // waiting and no resumed request is outstanding; otherwise nothing.
    void resume();

signals:
    void received(const kivqbase::OpenCoursewareResponseBody &body);
    void authenticationRequested();

protected:
    void startImpl() override;
    void onTimeout() override;

private slots:
    void onResponse(const kivqbase::Request &request, const kivqbase::Response &response);

private:
    void requestPart(bool withCredentials);
    void handleContent(const kivqbase::Response &response);
    void deliverJson(const QByteArray &json, const QDateTime &lastModified, bool keepEncryptFlag);
    void deliver(const QJsonObject &object, const QDateTime &lastModified, bool keepEncryptFlag);
    void failWith(int code, const QString &message);
    QByteArray decrypted(const QString &cipherKey, const QByteArray &payload) const;

    QString m_coursewareId;
    kivqbase::RequestTransport *m_transport;
    QString m_tenantId;
    QString m_userSign;
    QString m_publicKey;
    QString m_privateKey;
    QByteArray m_joined;
    int m_part = 1;
    int m_outstandingSeq = 0; // 0: no request outstanding
    bool m_waitingForAuthentication = false;
    int m_retryCount = 0;
    KeyMaker m_keyMaker;
    Clock m_clock;
};

} // namespace kivqplayer

#pragma once

#include "replyreader.h"

#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace kivqbase {

// The network request every transfer of the base services starts from: bodies in no content
// encoding ("Accept-Encoding: identity", so that nothing inflates a reply behind the size
// limits), redirects left to the owner (see GuardedReply), headers with line breaks or NUL
// dropped (they could forge headers), and the content type when given. A request with headers
// of its caller, cookies or user info in its URL carries credentials.
QNetworkRequest makeNetworkRequest(const QString &url, const QMap<QString, QString> &headers,
                                   const QString &contentType, bool withCookies = false);

// The text of a failed transfer, made of the error number and the HTTP status only: the
// network layer's own texts hold the URL.
QString networkErrorText(int error, int httpStatus);

// The most bytes a service reply may have: deployment setting "limits/replyBytes", 32 MiB by
// default, content parts included.
qint64 replyByteLimit();

// Watches one reply for what the base services never take from a server and aborts it at the
// first breach: a body in a content encoding, a body above the limit. Once it has finished it
// judges a redirect: the owner follows it as a request of its own, hop by hop, so that nothing
// is sent before the hop is checked. Refused are a sixth hop, a hop to anything but http or
// https, from https to anything else, or, for a request that carries credentials, to another
// scheme, host or port than the first URL's. The owner reads the body through take(). A child
// of the reply, gone with it.
class GuardedReply : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(GuardedReply)

public:
    enum Breach { None, RefusedRedirect, TooManyRedirects, Encoded, TooLarge, SizeDiffers };

    // limit: the most body bytes taken, 0 for any number; exact: the body must have exactly
    // `limit` bytes (a size a list gave). origin: the URL the request first went to, before
    // `hops` redirects.
    GuardedReply(QNetworkReply *reply, qint64 limit, bool exact, const QUrl &origin, int hops);

    QNetworkReply *reply() const { return m_reply; }
    // A successful reply with a body: what a download keeps.
    bool carriesTheFile() const;

    // Appends what has arrived; false, with the reply aborted, once it is more than allowed.
    bool take(QByteArray *body);
    // Once the reply has finished: the breach, also a refused redirect and a body that ended
    // short of the size its headers declared or its list gave.
    Breach verdict() const;
    // Once the reply has finished: where the request goes next when the reply is a redirect
    // that the rules allow; invalid otherwise.
    QUrl redirectTarget() const;
    // Whether the next hop keeps the method and body: a 303 turns them into a GET without one.
    bool redirectKeepsMethod() const;
    // Whether a download failed: a breach, an error of the network layer or an HTTP status
    // outside 2xx. A redirect to follow is none of these: ask redirectTarget() first.
    bool failed() const;
    // Once the reply has finished: whether the server's reply came back whole (a refused
    // redirect, encoding or size included), not broken off before or inside it.
    bool broughtWholeReply() const;
    // The network layer's error number, or the one that stands for the breach.
    int errorCode() const;
    // networkErrorText of errorCode() and the HTTP status.
    QString errorText() const;

private:
    void onMetaData();
    void onFinished();
    void refuse(Breach breach);

    QNetworkReply *m_reply;
    qint64 m_limit;
    bool m_exact;
    QUrl m_origin;
    int m_hops;
    qint64 m_received = 0;
    Breach m_breach = None;
    QUrl m_redirect;
};

// What a finished service reply says (see readReply). A breach reads as a network error
// whatever the body holds; HEAD requests and 204 replies expect no body.
ReplyReading readGuardedReply(const GuardedReply &guard, const QByteArray &body);

// Stops a reply that `owner` waits for: no more signals reach the owner, and the reply goes.
void abandonReply(QNetworkReply *reply, QObject *owner);

} // namespace kivqbase

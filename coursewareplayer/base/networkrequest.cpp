#include "networkrequest_p.h"

#include "logstream.h"

#include <QNetworkReply>
#include <QUrl>

namespace kivqbase {

namespace {

// Enough for a moved service or file; a loop ends quickly.
constexpr int kMaxRedirects = 5;

bool isSafeHeaderText(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

} // namespace

QNetworkRequest makeNetworkRequest(const QString &url, const QMap<QString, QString> &headers,
                                   const QString &contentType)
{
    QNetworkRequest request { QUrl(url) };
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8();
        if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) {
            logStream(3) << "kivplayer: header with a line break dropped:" << it.key();
            continue;
        }
        request.setRawHeader(name, value);
    }
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

ReplyReading readFinishedReply(QNetworkReply *reply)
{
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transportFailed = reply->error() != QNetworkReply::NoError;
    QString message = reply->errorString();
    if (!transportFailed && (httpStatus < 200 || httpStatus > 299))
        message = QStringLiteral("HTTP status %1").arg(httpStatus);
    return readReply(httpStatus, transportFailed, reply->readAll(), message);
}

void abandonReply(QNetworkReply *reply, QObject *owner)
{
    QObject::disconnect(reply, nullptr, owner, nullptr);
    reply->abort();
    reply->deleteLater();
}

} // namespace kivqbase

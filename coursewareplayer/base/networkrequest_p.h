#pragma once

#include "replyreader.h"

#include <QMap>
#include <QNetworkRequest>
#include <QString>

class QNetworkReply;

namespace kivqbase {

// The network request every transfer of the base services starts from: redirects are
// followed (at most 5) only when they are not less safe, headers with line breaks or NUL are
// dropped (they could forge headers), and the content type is set when given.
QNetworkRequest makeNetworkRequest(const QString &url, const QMap<QString, QString> &headers,
                                   const QString &contentType);

// What a finished reply says (see readReply), with "HTTP status N" as the message of an HTTP
// error that the network layer did not report.
ReplyReading readFinishedReply(QNetworkReply *reply);

// Stops a reply that `owner` waits for: no more signals reach the owner, and the reply goes.
void abandonReply(QNetworkReply *reply, QObject *owner);

} // namespace kivqbase

#pragma once

#include "resultcode.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMetaType>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

namespace kivqbase {

// The result of one request: the service's own JSON "status" (0 success), or one of the
// transport's codes Cancelled, TimedOut and NetworkError. The names are ResultCode's, so
// Response::TimedOut and ResultCode::TimedOut are one.
struct Response : ResultCode
{
    int status = Success;
    // The body's "message" when it is a non-empty text, else the transport's own text.
    QString message;
    QByteArray body;
    // The body's "data", or the whole body when it is a JSON array; undefined otherwise.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    // The network reply, for its headers; valid while the receiver's slot runs, null after a
    // time-out.
    QPointer<QNetworkReply> reply;
};

} // namespace kivqbase

Q_DECLARE_METATYPE(kivqbase::Response)

/*
 * Sorts one finished HTTP exchange into a service answer or a network error. readReply() parses
 * the body, then turns away in order a failed exchange without a status, a body that is not the
 * expected JSON, and a status that is unreadable or contradicts the exchange. Each rejection
 * returns a fresh reading from networkError(), so body and data of a rejected reply do not reach
 * the caller.
 */
#include "replyreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <optional>

namespace kivqbase {

namespace {

std::optional<int> readStatus(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 4.0 passes and 4.5 does not. The range is checked before the cast, because converting a
    // double that does not fit an int is undefined.
    if (std::floor(number) != number || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return int(number);
}

ReplyReading networkError(const QString &message)
{
    ReplyReading reading;
    reading.networkError = true;
    reading.response.status = Response::NetworkError;
    reading.response.message = message;
    return reading;
}

} // namespace

ReplyReading readReply(int httpStatus, bool transportFailed, const QByteArray &body,
                       const QString &transportMessage, bool jsonExpected)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool parsed = error.error == QJsonParseError::NoError;
    const QJsonObject object = document.object();
    const bool carriesStatus
        = parsed && document.isObject() && object.contains(QLatin1String("status"));
    // An HTTP status of 0, as when no response came, counts as failed too.
    const bool exchangeFailed = transportFailed || httpStatus < 200 || httpStatus > 299;
    if (!carriesStatus && exchangeFailed)
        return networkError(transportMessage);
    if (jsonExpected && !(parsed && (document.isObject() || document.isArray())))
        return networkError(QStringLiteral("Unreadable reply, HTTP status %1").arg(httpStatus));

    ReplyReading reading;
    Response &response = reading.response;
    response.body = body;
    response.message = transportMessage;
    // HTTP 500 with a status of 7 gets through as the service's answer 7, while the same reply
    // with a status of 0 ends as a network error.
    if (carriesStatus) {
        const std::optional<int> status = readStatus(object.value(QLatin1String("status")));
        if (!status)
            return networkError(QStringLiteral("Unreadable status in the reply"));
        // A failed exchange is never a success, whatever its body says.
        if (*status == Response::Success && exchangeFailed)
            return networkError(transportMessage);
        response.status = *status;
    }
    if (parsed && document.isObject()) {
        // The service's text replaces the transport's only when it is a non-empty string, so an
        // empty one does not hide the transport message.
        const QJsonValue message = object.value(QLatin1String("message"));
        if (message.isString() && !message.toString().isEmpty())
            response.message = message.toString();
        response.data = object.value(QLatin1String("data"));
    } else if (parsed && document.isArray()) {
        response.data = document.array();
    }
    return reading;
}

} // namespace kivqbase

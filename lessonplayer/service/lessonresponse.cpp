/*
 * Builds answers from a bare code and text, or by unpacking a reply body, where a non-zero status
 * passed in outranks the body's.
 */
#include "lessonresponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qcorvane {

Response::Response(int status, const QString &message)
    : status(status)
    , message(message)
{
}

Response::Response(const QByteArray &raw, int status, const QString &message,
                   const QDateTime &lastModified)
    : status(status)
    , message(message)
    , raw(raw)
    , lastModified(lastModified)
{
    // A body that is not JSON gives an empty object below, so the status and message passed in
    // stand.
    const QJsonDocument document = QJsonDocument::fromJson(raw);
    if (document.isArray()) {
        data = document.array();
        return;
    }
    const QJsonObject object = document.object();
    if (object.isEmpty())
        return;
    if (status == 0)
        this->status = object.value(QLatin1String("status")).toInt();
    const QJsonValue text = object.value(QLatin1String("message"));
    if (text.isString() && !text.toString().isEmpty())
        this->message = text.toString();
    data = object.value(QLatin1String("data"));
    // A missing "data" thus reads as null, as in a default-made Response.
    if (data.isUndefined())
        data = QJsonValue();
}

} // namespace qcorvane

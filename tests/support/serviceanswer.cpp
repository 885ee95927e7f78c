/*
 * Wraps a value or a refusal in the service's JSON form, both with HTTP 200, so only the "status"
 * inside the body tells them apart.
 */
#include "serviceanswer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace localschool {

namespace {

ScriptedReply jsonReply(const QJsonObject &object)
{
    return ScriptedReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

ScriptedReply serviceSuccess(const QJsonValue &data)
{
    return jsonReply({ { "status", 0 }, { "data", data } });
}

// Pass a nonzero code, since 0 means success.
ScriptedReply serviceRefusal(int code, const QString &message)
{
    return jsonReply({ { "status", code }, { "message", message } });
}

} // namespace localschool

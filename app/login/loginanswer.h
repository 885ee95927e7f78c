#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What the login page gets back for a command: compact JSON with "data", "message" and
// "status" in this order, run in the page as callbackFromClient(id, text).
namespace loginanswer {

// An empty object or a missing value is written as null.
QByteArray json(const QJsonValue &data, const QString &message, int status);
QString script(const QString &funID, const QByteArray &json);
// A command's parameter text as an object; ok false when it is not a JSON object.
QJsonObject parameters(const QString &param, bool *ok);

} // namespace loginanswer

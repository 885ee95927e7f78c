/*
 * Turns a login result into the JSON and the script call handed to the web page, and reads the
 * page's parameters back from JSON text.
 */
#include "loginanswer.h"

#include "utilmisc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace loginanswer {

namespace {

QByteArray valueText(const QJsonValue &value)
{
    // QJsonDocument wraps arrays and objects, so a lone value travels in an array: ["ok"] without
    // its brackets is "ok".
    const QByteArray inArray = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

} // namespace

QByteArray json(const QJsonValue &data, const QString &message, int status)
{
    // Written by hand: QJsonObject would sort the members, and the page reads them in order.
    const bool none = data.isUndefined() || (data.isObject() && data.toObject().isEmpty());
    return "{\"data\":" + (none ? QByteArray("null") : valueText(data))
        + ",\"message\":" + valueText(message) + ",\"status\":" + QByteArray::number(status) + '}';
}

QString script(const QString &funID, const QByteArray &json)
{
    // Both arguments sit in single quotes, so both are escaped first.
    return QStringLiteral("callbackFromClient('%1','%2')")
        .arg(Util::Misc::changeJsonToJSStr(funID),
             Util::Misc::changeJsonToJSStr(QString::fromUtf8(json)));
}

QJsonObject parameters(const QString &param, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(param.toUtf8(), &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    // Empty unless the text was an object, so ok tells a failure from {}.
    return document.object();
}

} // namespace loginanswer

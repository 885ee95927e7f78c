/*
 * Converts one courseware record between JSON and its struct, and decrypts texts that lie under
 * the second layer. fromJsonObject() lets the base class read its own keys before it adds the
 * rest, and toObject() builds on the base class's object in the same way. Reading never reports an
 * error: a missing or mistyped value falls back to a default, so callers must check the fields
 * they depend on.
 */
#include "opencoursewareresponsebody.h"

#include "crypt.h"
#include "utility.h"

#include <QJsonArray>

namespace kivqbase {

namespace {

QString textOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A string is trimmed and parsed here, while a JSON number goes through the helper, because a
// double holds whole numbers exactly only up to 53 bits: 9007199254740993 would come back as
// 9007199254740992. Text that is empty, fractional or beyond 64 bits gives 0, so 0 can also mean
// unreadable.
qint64 longOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    const QString digits = value.isString()
        ? value.toString().trimmed()
        : utility::getJsonLongNumber(object, QLatin1String(key));
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    return ok ? number : 0;
}

UserSignInfo readUserSign(const QJsonObject &object)
{
    UserSignInfo sign;
    sign.tenantID = textOf(object, "tenantID");
    sign.orgID = textOf(object, "orgID");
    sign.userID = textOf(object, "userID");
    sign.scope = textOf(object, "scope");
    sign.encrypt = object.value(QLatin1String("encrypt")).toBool(false);
    sign.expired = longOf(object, "expired");
    sign.nonce = textOf(object, "nonce");
    sign.userName = textOf(object, "userName");
    sign.bizData = textOf(object, "bizData");
    sign.offlineExpired = longOf(object, "offlineExpired");
    return sign;
}

QJsonObject writeUserSign(const UserSignInfo &sign)
{
    // The two 64-bit values are written as text, which longOf() reads back without rounding.
    return QJsonObject {
        { "tenantID", sign.tenantID }, { "orgID", sign.orgID },
        { "userID", sign.userID },     { "scope", sign.scope },
        { "encrypt", sign.encrypt },   { "expired", QString::number(sign.expired) },
        { "nonce", sign.nonce },       { "userName", sign.userName },
        { "bizData", sign.bizData },   { "offlineExpired", QString::number(sign.offlineExpired) }
    };
}

} // namespace

OpenCoursewareResponseBody OpenCoursewareResponseBody::fromJsonObject(const QJsonObject &object)
{
    OpenCoursewareResponseBody body;
    // Assigns just the inherited part; the members declared in the derived struct keep their
    // defaults until they are read below.
    static_cast<CoursewareInfo &>(body) = CoursewareInfo::fromJsonObject(object);
    body.content = textOf(object, "content");
    body.offlineUrl = textOf(object, "offlineUrl");
    for (const QJsonValue &value : object.value(QLatin1String("m3u8s")).toArray()) {
        const QJsonObject entry = value.toObject();
        // An entry that is not an object still adds a record of empty texts, so list positions
        // match the array.
        body.m3u8s.append({ textOf(entry, "url"), textOf(entry, "resourceId"),
                            textOf(entry, "content"), textOf(entry, "key") });
    }
    // Only the first entry counts. A missing or empty array yields an undefined value, then an
    // empty object, and so an empty text and a size of 0.
    const QJsonObject list = object.value(QLatin1String("resourceUri")).toArray().at(0).toObject();
    body.resourceUri.resourceUri = textOf(list, "resourceUri");
    body.resourceUri.totalSize = list.value(QLatin1String("totalSize")).toInt();
    body.userSign = readUserSign(object.value(QLatin1String("userSign")).toObject());
    for (const QJsonValue &host : object.value(QLatin1String("cdnHosts")).toArray())
        body.cdnHosts.append(host.toString());
    body.u1 = textOf(object, "u1");
    body.u2 = textOf(object, "u2");
    return body;
}

QJsonObject OpenCoursewareResponseBody::toObject() const
{
    QJsonObject object = CoursewareInfo::toObject();
    object.insert("content", content);
    object.insert("offlineUrl", offlineUrl);
    QJsonArray playlists;
    for (const M3u8Info &entry : m3u8s) {
        playlists.append(QJsonObject { { "url", entry.url },
                                       { "resourceId", entry.resourceId },
                                       { "content", entry.content },
                                       { "key", entry.key } });
    }
    object.insert("m3u8s", playlists);
    // Wrapped in an array of one, since fromJsonObject() looks for the entry at index 0.
    object.insert("resourceUri",
                  QJsonArray { QJsonObject { { "resourceUri", resourceUri.resourceUri },
                                             { "totalSize", resourceUri.totalSize } } });
    object.insert("userSign", writeUserSign(userSign));
    object.insert("u1", u1);
    object.insert("u2", u2);
    return object;
}

QString OpenCoursewareResponseBody::secondLayerPlain(const QString &text) const
{
    // The wrapped key goes first and the private key second. fromUtf8() keeps a null result null,
    // which lets callers tell a failure from an empty text.
    return QString::fromUtf8(crypt::decrypt(u2, u1, text.toUtf8()));
}

} // namespace kivqbase

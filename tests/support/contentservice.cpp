/*
 * Serves courseware bodies through the routes it registers on a server. A GET goes through answer,
 * which admits it by public key or by credentials; partReply then cuts, seals and labels the body,
 * and the tamper, when set, has the last word. Accepted keys and second-layer texts are kept by
 * public key, which ties the separate requests of one fetch together. Credentials must be set
 * before the first GET that is to succeed.
 */
#include "contentservice.h"

#include "contentcipher.h"
#include "contentcipherservice.h"
#include "crypt.h"
#include "schoolserver.h"
#include "serviceanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUuid>

namespace localschool {

namespace {

// Cuts at UTF-8 character boundaries, so that every piece is text of its own.
QList<QByteArray> split(const QByteArray &text, int parts)
{
    QList<QByteArray> pieces;
    int start = 0;
    for (int i = 1; i <= parts; ++i) {
        // The last piece ends at the text's end, so rounding loses nothing: 10 bytes in 3 parts
        // end at 3, 6 and 10. The product is taken in 64 bits so that a long text does not
        // overflow int.
        int end = i == parts ? text.size() : int(qint64(text.size()) * i / parts);
        // Bytes of the form 10xxxxxx continue a character, so the cut moves past them. "éa" is 3
        // bytes; in 2 parts the first cut falls at 1, inside "é", and moves to 2. With more parts
        // than characters, some pieces are empty.
        while (end < text.size() && (uchar(text.at(end)) & 0xC0) == 0x80)
            ++end;
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

QByteArray httpDate(const QDateTime &time)
{
    // The C locale keeps day and month names in English whatever the machine's locale, and the
    // conversion to UTC makes the literal GMT true.
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

} // namespace

ContentService::ContentService(SchoolServer *server, const QByteArray &prefix)
    : m_server(server)
    , m_prefix(prefix)
{
}

QUrl ContentService::baseUrl() const
{
    return m_server->url(QString::fromLatin1(m_prefix));
}

void ContentService::setCredentials(const QString &tenantId, const QString &userSign)
{
    m_tenantId = tenantId;
    m_userSign = userSign;
}

void ContentService::addCourseware(const QString &id, const Courseware &courseware)
{
    m_coursewares.insert(id, courseware);
    // The route has the id percent-encoded, while the handler keeps the plain id, the key of
    // m_coursewares. The courseware is looked up at each request, so adding an id again changes
    // what later requests get. The handler also keeps this object's address, so the service must
    // outlive its use by the server.
    m_server->route(m_prefix + "courseware_contents/" + QUrl::toPercentEncoding(id),
                    [this, id](const RecordedRequest &request) { return answer(id, request); });
}

QByteArray ContentService::secondLayerText(QJsonObject body)
{
    QString publicKey;
    QString privateKey;
    kivqbase::crypt::genKeys(publicKey, privateKey);
    // One secret seals every text of the second layer; u2 carries it wrapped.
    const QByteArray secret = QUuid::createUuid().toRfc4122()
        + QUuid::createUuid().toRfc4122().left(kivqbase::crypt::kContentSecretSize - 16);
    const QByteArray code = kivqbase::crypt::contentKey(secret, QDateTime::currentSecsSinceEpoch());
    const auto seal = [&code](const QString &text) {
        return QString::fromLatin1(
            kivqbase::crypt::desEcbEncrypt(code, text.toUtf8(), kivqbase::crypt::Padding::Pkcs7)
                .toBase64());
    };
    body.insert("content", seal(body.value("content").toString()));
    QJsonArray playlists;
    for (const QJsonValue &value : body.value("m3u8s").toArray()) {
        QJsonObject entry = value.toObject();
        // An empty playlist text stays empty; padding would turn it into a full cipher block and
        // the client would see content where there is none.
        if (!entry.value("content").toString().isEmpty())
            entry.insert("content", seal(entry.value("content").toString()));
        playlists.append(entry);
    }
    // The entries changed above are copies, so the rebuilt array has to be put back. A body
    // without "m3u8s" gets an empty array.
    body.insert("m3u8s", playlists);
    body.insert("u1", privateKey);
    body.insert("u2",
                QString::fromLatin1(kivqbase::crypt::rsaEncrypt(
                                        QByteArray::fromBase64(publicKey.toLatin1()), secret)
                                        .toBase64()));
    // Works on a copy of the object so that its other fields survive beside "encrypt".
    QJsonObject sign = body.value("userSign").toObject();
    sign.insert("encrypt", true);
    body.insert("userSign", sign);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

ScriptedReply ContentService::answer(const QString &id, const RecordedRequest &request)
{
    // A HEAD is judged by its credentials alone: it neither uses nor adds an accepted key.
    if (request.method == "HEAD")
        return m_tamper ? m_tamper(request, 0, headReply(id, request)) : headReply(id, request);
    const QString key = request.query.queryItemValue("key", QUrl::FullyDecoded);
    // A missing, non-numeric, zero or negative part counts as 1.
    const int part = qMax(1, request.query.queryItemValue("part").toInt());
    ScriptedReply reply;
    // Checked before the headers, because later parts and repeats may come without them. For a new
    // key, a missing header gives kInvalid and a wrong value kExpired.
    if (m_acceptedKeys.contains(key)) {
        reply = partReply(id, key, part);
    } else if (request.header("X-Tenant-Id").isEmpty() || request.header("X-User-Sign").isEmpty()) {
        reply = serviceRefusal(kInvalid, "no credentials");
    } else if (QString::fromUtf8(request.header("X-Tenant-Id")) != m_tenantId
               || QString::fromUtf8(request.header("X-User-Sign")) != m_userSign) {
        reply = serviceRefusal(kExpired, "credentials refused");
    } else {
        // The key is accepted before the courseware is looked up, and stays accepted even if the
        // tamper then replaces this reply.
        m_acceptedKeys.insert(key);
        reply = partReply(id, key, part);
    }
    return m_tamper ? m_tamper(request, part, reply) : reply;
}

// What a GET would say of the courseware, without its body: its Last-Modified time, to the
// holder of accepted credentials.
ScriptedReply ContentService::headReply(const QString &id, const RecordedRequest &request) const
{
    if (QString::fromUtf8(request.header("X-Tenant-Id")) != m_tenantId
        || QString::fromUtf8(request.header("X-User-Sign")) != m_userSign)
        return ScriptedReply::text(QByteArray(), 401);
    ScriptedReply reply = ScriptedReply::text(QByteArray());
    // An unknown id gives a default courseware, whose time is invalid, so the reply has no
    // Last-Modified.
    const QDateTime lastModified = m_coursewares.value(id).lastModified;
    if (lastModified.isValid())
        reply.withHeader("Last-Modified", httpDate(lastModified));
    return reply;
}

ScriptedReply ContentService::partReply(const QString &id, const QString &publicKey, int part) const
{
    const auto found = m_coursewares.constFind(id);
    if (found == m_coursewares.constEnd())
        return serviceRefusal(NoCourseware, "no such courseware");
    const Courseware &courseware = *found;
    QByteArray text = courseware.text;
    if (courseware.secondLayer) {
        // Each sealing draws a new key pair and secret, so parts cut from different sealings would
        // not join. The first request of a public key seals the text, and its later parts are cut
        // from that same text.
        auto layered = m_layered.find(publicKey);
        if (layered == m_layered.end())
            layered = m_layered.insert(
                publicKey, secondLayerText(QJsonDocument::fromJson(courseware.text).object()));
        text = *layered;
    }
    // A part past the last gives an empty piece: with 3 parts, part 4 has no text but still
    // carries "isEnd".
    const bool whole = courseware.parts < 2;
    const QByteArray piece = whole ? text : split(text, courseware.parts).value(part - 1);

    QJsonValue data;
    ScriptedReply reply;
    // The cipher is applied after the cut, so each part has its own secret and "cipherKey" and can
    // be decrypted alone.
    if (courseware.encrypted) {
        const EncryptedContent sealed
            = encryptContent(publicKey, piece, QDateTime::currentSecsSinceEpoch());
        data = QString::fromLatin1(sealed.payload);
        reply = serviceSuccess(data)
                    .withHeader("encrypted", "true")
                    .withHeader("cipherKey", sealed.cipherKey);
    } else if (whole) {
        // A whole plain body is embedded as JSON, or as a string when it does not parse. A cut
        // piece is sent as a string, since a fragment of JSON is not a document.
        const QJsonDocument document = QJsonDocument::fromJson(piece);
        data = document.isObject() ? QJsonValue(document.object())
            : document.isArray()   ? QJsonValue(document.array())
                                   : QJsonValue(QString::fromUtf8(piece));
        reply = serviceSuccess(data);
    } else {
        reply = serviceSuccess(QString::fromUtf8(piece));
    }
    if (!whole) {
        reply.withHeader("totalNumber", QByteArray::number(courseware.parts));
        if (part >= courseware.parts)
            reply.withHeader("isEnd", "true");
    }
    if (courseware.lastModified.isValid())
        reply.withHeader("Last-Modified", httpDate(courseware.lastModified));
    return reply;
}

} // namespace localschool

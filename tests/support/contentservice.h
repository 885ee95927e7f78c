#pragma once

#include "recordedrequest.h"
#include "scriptedreply.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

namespace localschool {

class SchoolServer;

// The courseware content service on one school server, as the client's content request speaks
// it: GET <prefix>courseware_contents/<id>?key=<public key>&part=<n>. The first request of a
// key needs the headers X-Tenant-Id and X-User-Sign with accepted values; a key once accepted
// is answered without them (next parts, repeats). Refusals are the statuses kExpired and
// kInvalid. A content is sent whole or in parts (headers "totalNumber" and, on the last,
// "isEnd": "true"), plain or encrypted (headers "encrypted": "true" and "cipherKey", the cipher
// of contentcipherservice.h), with "Last-Modified" on every reply. With the second layer, the
// courseware XML in the body is itself encrypted for a key pair whose private half is "u1"
// and whose wrapped key is "u2", and "userSign"."encrypt" is true. A HEAD to a courseware's
// path with accepted credentials is answered with its Last-Modified alone (the tamper sees
// it as part 0).
class ContentService
{
public:
    static constexpr int kExpired = -2127560623;
    static constexpr int kInvalid = -2127560622;
    enum Code { NoCourseware = 40400 };

    struct Courseware
    {
        QByteArray text; // the body's JSON text (any text, for hostile cases)
        int parts = 1;
        bool encrypted = false;
        QDateTime lastModified;
        // The courseware XML of the body goes under the second layer, made afresh for every
        // fetch (its code is time-based like every reply's).
        bool secondLayer = false;
    };

    // Changes the honest reply to a request before it is sent: refusals, stalls, drops, wrong
    // parts. `part` is the requested part (1 when the query has none).
    using Tamper = std::function<ScriptedReply(const RecordedRequest &, int part, ScriptedReply)>;

    ContentService(SchoolServer *server, const QByteArray &prefix);

    // The base the client is given; ends in "/".
    QUrl baseUrl() const;
    void setCredentials(const QString &tenantId, const QString &userSign);
    void addCourseware(const QString &id, const Courseware &courseware);
    // The body with the courseware XML and every playlist under the second layer: "content"
    // and each "m3u8s" "content" are replaced by their encrypted forms, "u1", "u2" and
    // "userSign"."encrypt" are set.
    static QByteArray secondLayerText(QJsonObject body);
    void setTamper(Tamper tamper) { m_tamper = std::move(tamper); }

    // The honest reply for one part of a courseware to the holder of the public key.
    ScriptedReply partReply(const QString &id, const QString &publicKey, int part) const;

private:
    ScriptedReply answer(const QString &id, const RecordedRequest &request);
    ScriptedReply headReply(const QString &id, const RecordedRequest &request) const;

    SchoolServer *m_server;
    QByteArray m_prefix;
    QString m_tenantId;
    QString m_userSign;
    QHash<QString, Courseware> m_coursewares;
    QSet<QString> m_acceptedKeys;
    mutable QHash<QString, QByteArray> m_layered; // public key → that fetch's body text
    Tamper m_tamper;
};

} // namespace localschool

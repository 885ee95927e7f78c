// A 2 MB content fetched by the content request, whole and in four encrypted parts, against
// raw QNetworkAccessManager GETs of the same parts from the same local service plus the same
// key generation and decrypt calls. Limit: 1.3 times the raw fetch.
#include "contentservice.h"
#include "crypt.h"
#include "getcoursewarecontenttask.h"
#include "loadingbenchkit.h"
#include "requesttransport.h"
#include "schoolserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// The service, the task and the raw requests' headers all take this one pair, so both sides
// present the same credentials.
const QString kTenant = QStringLiteral("tenant");
const QString kSign = QStringLiteral("sign");

// The content is plain ASCII, so its 2,097,152 characters are as many bytes in UTF-8, and both
// fetches can check the result by its length alone.
QByteArray body()
{
    const QJsonObject object { { "coursewareId", "c1" },
                               { "content", QString(2 * 1024 * 1024, QLatin1Char('x')) } };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool fetchWithTask(kivqbase::RequestTransport *transport, const QString &id)
{
    auto *task = new kivqplayer::GetCoursewareContentTask(id, transport);
    task->setTenantId(kTenant);
    task->setUserSign(kSign);
    QEventLoop loop;
    // Stays false unless a content of the full length is received, so a failure, which also ends
    // the loop, counts as a failed fetch.
    bool ok = false;
    QObject::connect(task, &kivqplayer::GetCoursewareContentTask::received, &loop,
                     [&](const kivqbase::OpenCoursewareResponseBody &b) {
                         ok = b.content.size() == 2 * 1024 * 1024;
                     });
    QObject::connect(task, &kivqplayer::GetCoursewareContentTask::finished, &loop,
                     &QEventLoop::quit);
    QObject::connect(task, &kivqplayer::GetCoursewareContentTask::failed, &loop, &QEventLoop::quit);
    task->start();
    loop.exec();
    return ok;
}

// Fetches the parts one after the other under a single key pair, and parses the JSON only once
// they are joined, since one part of several is just a slice of the text.
bool fetchRaw(QNetworkAccessManager &manager, const QUrl &base, const QString &id, int parts)
{
    QString publicKey;
    QString privateKey;
    if (!kivqbase::crypt::genKeys(publicKey, privateKey))
        return false;
    QByteArray joined;
    for (int part = 1; part <= parts; ++part) {
        QUrl url = base.resolved(QUrl("courseware_contents/" + id));
        QUrlQuery query;
        // Encoded beforehand because QUrlQuery leaves a plus sign as it is, and a server may read
        // that as a space.
        query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(publicKey)));
        query.addQueryItem("part", QString::number(part));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("X-Tenant-Id", kTenant.toUtf8());
        request.setRawHeader("X-User-Sign", kSign.toUtf8());
        QNetworkReply *reply = manager.get(request);
        // The reply reports its end from the event loop, so connecting after get() doesn't miss
        // it.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray data
            = QJsonDocument::fromJson(reply->readAll()).object().value("data").toString().toUtf8();
        // The cipher key comes from this reply's own header, so each part is decrypted with the
        // key sent along with it.
        joined += kivqbase::crypt::decrypt(QString::fromUtf8(reply->rawHeader("cipherKey")),
                                           privateKey, data);
        reply->deleteLater();
    }
    // This check stands in for error handling above: if a request fails or a part is missing, the
    // joined text doesn't parse, the content is empty and its size 0 gives false.
    return QJsonDocument::fromJson(joined).object().value("content").toString().size()
        == 2 * 1024 * 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    localschool::SchoolServer server;
    if (!server.listen())
        return 1;
    localschool::ContentService content(&server, "/api/v5.1/");
    content.setCredentials(kTenant, kSign);
    const QByteArray text = body();
    // One text under two ids; the part counts here must match those in the loop below, which tell
    // the raw fetch how many parts to ask for.
    content.addCourseware("whole", { text, 1, true, QDateTime(), false });
    content.addCourseware("parts", { text, 4, true, QDateTime(), false });
    kivqbase::RequestTransport transport(5);
    kivqbase::ServiceSettings settings;
    settings.coursewareApiUrl = content.baseUrl().toString();
    transport.setSettings(settings);
    QNetworkAccessManager manager;

    bool within = true;
    for (const auto &[id, parts] : { std::pair<QString, int> { "whole", 1 }, { "parts", 4 } }) {
        // The lambdas copy id and parts through initialisers because a structured binding can't be
        // captured by name before C++20.
        const double ratio = loadingbench::compare(
            qPrintable(QStringLiteral("2 MB content, %1 encrypted part(s)").arg(parts)), 15,
            [&, id = id] { return fetchWithTask(&transport, id); },
            [&, id = id, parts = parts] { return fetchRaw(manager, content.baseUrl(), id, parts); },
            1.3);
        // A ratio of zero or less fails too, and a miss on the first content doesn't stop the
        // second from being measured.
        within &= ratio > 0 && ratio <= 1.3;
    }
    return within ? 0 : 1;
}

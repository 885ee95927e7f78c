#pragma once

// What the lesson library's benchmarks share: the local lesson services serving the sample
// school's class, the library's settings pointing at them, and a client over their URL table.
#include "corvanesettings.h"
#include "lessonservices.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "serviceenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace lessonbench {

// Turns the event loop until done() holds, asleep while no event comes; false after ten
// minutes. done() is read after each turn of the loop: what another thread changes must reach
// this one as an event (a queued signal) to be seen. A loop turned for a time instead, whether
// events come or not, spins a processor that a loaded machine's side needs for its own threads.
inline bool waitUntil(const std::function<bool()> &done)
{
    constexpr int kGiveUpMs = 600000;
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&gaveUp] { gaveUp = true; });
    giveUp.start(kGiveUpMs);
    while (!done()) {
        if (gaveUp)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct LessonBench
{
    QTemporaryDir dir;
    localschool::SchoolServer server;
    localschool::LessonServices services { &server };
    qcorvane::RequestTransport client;

    // Serves the sample school and points the settings and the client at it; false with the
    // reason in error.
    bool start(QString *error)
    {
        if (!server.listen()) {
            *error = QStringLiteral("the lesson services do not listen");
            return false;
        }
        const QString settings = dir.filePath("corvane.ini");
        if (!services.publish(QStringLiteral(KIV_SAMPLE_SCHOOL), error)
            || !services.writeLessonSettings(settings, error))
            return false;
        qcorvane::DeploymentSettings::reload(settings);
        client.urls = qcorvane::ServiceEnvironment(dir.filePath("none.ini")).urls;
        return true;
    }
};

// Sets the client's common headers to the token, as the library's facade does.
inline void setToken(qcorvane::RequestTransport &client, const QString &token)
{
    client.headers = { { "access_token", token },
                       { "Varnuk-Access-Token", token },
                       { "Varnuk-App-Key", qcorvane::DeploymentSettings::appKey() } };
}

// A lesson link's three requests made with bare QNetworkAccessManager, one after another: the
// token exchange, the class configuration and, with the token issued, the lesson information,
// whose "data" goes to done. The URLs and the headers are the client's.
inline void bareLinkChain(QNetworkAccessManager &network, qcorvane::RequestTransport &client,
                          const localschool::LessonServices &services, int lessonId,
                          const std::function<void(const QJsonObject &)> &done)
{
    const auto &lessonClass = services.schoolClass();
    const auto request = [&client](const QString &key, const QStringList &args) {
        QString url = client.urls.value(key).url;
        for (const QString &arg : args)
            url = url.arg(arg);
        QNetworkRequest r { QUrl(url) };
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        for (auto it = client.headers.constBegin(); it != client.headers.constEnd(); ++it)
            r.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        return r;
    };
    const auto dataOf = [](QNetworkReply *reply) {
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
    };
    const QByteArray body = QJsonDocument(QJsonObject { { "class_id", lessonClass.classId },
                                                        { "lesson_id", lessonId },
                                                        { "sign", lessonClass.sign },
                                                        { "ticket", lessonClass.ticket },
                                                        { "tokenType", lessonClass.tokenType } })
                                .toJson(QJsonDocument::Compact);
    QNetworkReply *token = network.post(request("getToken", {}), body);
    QObject::connect(token, &QNetworkReply::finished, token, [=, &network, &client] {
        const QString issued = dataOf(token).value("token").toString();
        QNetworkReply *config
            = network.get(request("class_getConfig", { QString::number(lessonClass.classId) }));
        QObject::connect(config, &QNetworkReply::finished, config, [=, &network, &client] {
            dataOf(config);
            setToken(client, issued);
            QNetworkReply *info = network.get(
                request("lesson_getInfo",
                        { QString::number(lessonId), QString::number(lessonClass.classId),
                          QString::number(lessonClass.userId) }));
            QObject::connect(info, &QNetworkReply::finished, info, [=] { done(dataOf(info)); });
        });
    });
}

} // namespace lessonbench

#pragma once

#include "corvanesettings.h"
#include "lessonservices.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "serviceenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What a test waits for an answer of the local school service at most.
constexpr int kWaitMs = 5000;
// The token exchange's time-out in the tests, well within kWaitMs.
constexpr int kTokenExchangeTimeoutMs = 1000;

// The local school service's lesson services in-process, the library's settings pointing at
// them (as `school-service --lesson-settings` writes them, with a short token exchange) and a
// client signed in to them, with the URL table built from those settings and no "urlparam.ini".
class LessonFixture
{
public:
    LessonFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        qRegisterMetaType<localschool::RecordedRequest>("localschool::RecordedRequest");
        QString error;
        if (!server.listen() || !services.publish(QStringLiteral(KIV_SAMPLE_SCHOOL), &error)
            || !services.writeLessonSettings(m_dir.filePath("corvane.ini"), &error))
            qFatal("lesson services: %s", qPrintable(error));
        QSettings(m_dir.filePath("corvane.ini"), QSettings::IniFormat)
            .setValue("timeouts/tokenExchangeMs", kTokenExchangeTimeoutMs);
        qcorvane::DeploymentSettings::reload(m_dir.filePath("corvane.ini"));
        client = std::make_unique<qcorvane::RequestTransport>();
        client->urls = qcorvane::ServiceEnvironment(m_dir.filePath("none.ini")).urls;
    }
    ~LessonFixture()
    {
        client.reset();
        qcorvane::DeploymentSettings::reload(QStringLiteral("/nonexistent"));
    }
    LessonFixture(const LessonFixture &) = delete;
    LessonFixture &operator=(const LessonFixture &) = delete;

    // Exchanges the class's ticket and sign for a token and puts it in the common headers,
    // as the library's owners do.
    bool signIn()
    {
        const auto &lessonClass = services.schoolClass();
        qcorvane::AuthInfo auth { lessonClass.classId, lessonClass.lessons.first().lessonId,
                                  lessonClass.sign, lessonClass.ticket, lessonClass.tokenType };
        bool answered = false;
        QObject receiver;
        client->getAccessTokenAndClubAuth(
            auth, { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &r) {
                       answered = r.status == 0;
                   } });
        if (!QTest::qWaitFor([&] { return answered; }, kWaitMs))
            return false;
        const QString token = services.token();
        client->headers = { { "access_token", token },
                            { "Varnuk-Access-Token", token },
                            { "Varnuk-App-Key", qcorvane::DeploymentSettings::appKey() } };
        server.clearRequests();
        return true;
    }

    QString dir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    localschool::SchoolServer server;
    localschool::LessonServices services { &server };
    std::unique_ptr<qcorvane::RequestTransport> client;
};

// Collects the answers a handler gets, for a receiver of its own.
class Answers : public QObject
{
    Q_OBJECT

public:
    qcorvane::ResponseHandler handler()
    {
        return { this,
                 [this](const qcorvane::Request &request, const qcorvane::Response &response) {
                     requests.append(request);
                     responses.append(response);
                     emit answered();
                 } };
    }
    bool waitOne(int ms = kWaitMs)
    {
        return !responses.isEmpty() || QSignalSpy(this, &Answers::answered).wait(ms);
    }

    QList<qcorvane::Request> requests;
    QList<qcorvane::Response> responses;

signals:
    void answered();
};

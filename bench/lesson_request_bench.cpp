// Rounds of 2,000 lesson-information calls of the lesson service client from one receiver,
// against rounds of bare QNetworkAccessManager GETs of the same URLs with the same headers, four
// at a time, from the same local lesson services in this process, alternated in one run. Each
// round is timed in the processor time of the whole process (client, network thread and
// services), which the machine's other work does not move; the wall times are printed beside.
// Limits: the client's median at most 1.3 times the bare median, which a client taking 1.5 times
// as long fails, and the receiver holds no more connections afterwards than before.
#include "benchfigures.h"
#include "corvanesettings.h"
#include "lessonbenchkit.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>

#include <cstdio>
#include <functional>

namespace {

constexpr int kCalls = 2000;
constexpr int kAtOnce = 4;
constexpr int kRounds = 15;
constexpr double kRatioLimit = 1.3;

// The caller of the client's calls, which can tell how many connections its destruction has.
class Receiver : public QObject
{
public:
    int destroyedConnections() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

void clientRound(qcorvane::RequestTransport &client, Receiver &receiver, int userId, int classId,
                 int lessonId, int *failures)
{
    int answered = 0;
    for (int i = 0; i < kCalls; ++i) {
        client.getLessonInfo(
            userId, classId, lessonId,
            { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &r) {
                 ++answered;
                 *failures += r.status != 0;
             } });
    }
    lessonbench::waitUntil([&] { return answered == kCalls; });
}

void bareRound(QNetworkAccessManager &network, const QNetworkRequest &request, int *failures)
{
    int sent = 0;
    int answered = 0;
    std::function<void()> next = [&] {
        QNetworkReply *reply = network.get(request);
        ++sent;
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            *failures += reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty();
            ++answered;
            reply->deleteLater();
            if (sent < kCalls)
                next();
        });
    };
    for (int i = 0; i < kAtOnce; ++i)
        next();
    lessonbench::waitUntil([&] { return answered == kCalls; });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    lessonbench::LessonBench kit;
    QString error;
    if (!kit.start(&error)) {
        std::fprintf(stderr, "lesson_request_bench: %s\n", qPrintable(error));
        return 2;
    }
    localschool::LessonServices &services = kit.services;
    qcorvane::RequestTransport &client = kit.client;
    const auto &lessonClass = services.schoolClass();
    const int lessonId = lessonClass.lessons.first().lessonId;
    bool signedIn = false;
    client.getAccessTokenAndClubAuth(
        { lessonClass.classId, lessonId, lessonClass.sign, lessonClass.ticket,
          lessonClass.tokenType },
        { &client, [&](const auto &, const qcorvane::Response &r) { signedIn = r.status == 0; } });
    if (!lessonbench::waitUntil([&] { return signedIn; })) {
        std::fprintf(stderr, "lesson_request_bench: the token exchange failed\n");
        return 2;
    }
    client.headers = { { "access_token", services.token() },
                       { "Varnuk-Access-Token", services.token() },
                       { "Varnuk-App-Key", qcorvane::DeploymentSettings::appKey() } };

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest bare(QUrl(client.urls.value("lesson_getInfo")
                                  .url.arg(lessonId)
                                  .arg(lessonClass.classId)
                                  .arg(lessonClass.userId)));
    bare.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    for (auto it = client.headers.constBegin(); it != client.headers.constEnd(); ++it)
        bare.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    std::printf("load before: %s\n", benchfigures::machineLoad().c_str());
    Receiver receiver;
    const int connectionsBefore = receiver.destroyedConnections();
    std::vector<double> clientMs, bareMs, clientWallMs, bareWallMs;
    int clientFailures = 0, bareFailures = 0;
    for (int round = 0; round < kRounds; ++round) {
        const benchfigures::Spent bareRun
            = benchfigures::spent([&] { bareRound(network, bare, &bareFailures); });
        const benchfigures::Spent clientRun = benchfigures::spent([&] {
            clientRound(client, receiver, lessonClass.userId, lessonClass.classId, lessonId,
                        &clientFailures);
        });
        bareMs.push_back(bareRun.cpuMs);
        bareWallMs.push_back(bareRun.wallMs);
        clientMs.push_back(clientRun.cpuMs);
        clientWallMs.push_back(clientRun.wallMs);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int connectionsAfter = receiver.destroyedConnections();
    std::printf("load after: %s\n", benchfigures::machineLoad().c_str());

    const auto clientFigure = benchfigures::spread(clientMs);
    const auto bareFigure = benchfigures::spread(bareMs);
    const double ratio = clientFigure.median / bareFigure.median;
    std::printf("%d getLessonInfo calls, processor: %s; wall: %s\n", kCalls,
                benchfigures::describe(clientFigure, "ms").c_str(),
                benchfigures::describe(benchfigures::spread(clientWallMs), "ms").c_str());
    std::printf("%d bare GETs, processor:           %s; wall: %s\n", kCalls,
                benchfigures::describe(bareFigure, "ms").c_str(),
                benchfigures::describe(benchfigures::spread(bareWallMs), "ms").c_str());
    std::printf(
        "ratio %.2f, limit %.1f; failures %d and %d; receiver connections %d before, %d after\n",
        ratio, kRatioLimit, clientFailures, bareFailures, connectionsBefore, connectionsAfter);
    const bool ok = ratio <= kRatioLimit && clientFailures == 0 && bareFailures == 0
        && connectionsAfter <= connectionsBefore;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

// 200 resolutions of the sample lesson's link followed by its lesson information, parsed with
// the signed watermark flags, against bare QNetworkAccessManager doing the same three
// requests one after another and the same RSA recovery, from the same local lesson services,
// alternated in one run. Limits: the library's median at most 1.3 times the bare median, and
// the resolver's cookie domains hold one entry per domain afterwards.
#include "benchfigures.h"
#include "corvanesettings.h"
#include "lessonbenchkit.h"
#include "lessoninfoparser.h"
#include "lessonurlresolver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>

namespace {

// Each round makes this many chains strictly one after another, because the callback that ends a
// chain starts the next. With kRounds at 3, each side makes 600 chains, and the verdict compares
// the medians of its three round times.
constexpr int kResolutions = 200;
constexpr int kRounds = 3;
constexpr double kRatioLimit = 1.3;

// The recovery the library makes, written out with the same calls.
bool bareRecover(const QByteArray &pem, const QString &wmm)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    const QByteArray data = QByteArray::fromBase64(wmm.toLatin1());
    // A PEM that does not parse gives a null key and size 0, so context stays null and ok becomes
    // false before data is read.
    const int size = key ? EVP_PKEY_get_size(key) : 0;
    EVP_PKEY_CTX *context = key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr;
    QByteArray out(size + 1, '\0');
    // In, the room in out; after a successful recovery, the number of bytes recovered. Padding
    // makes that less than the key size: a 256-byte key yields at most 245 bytes, hence the left()
    // before parsing.
    size_t outSize = size_t(size);
    // The size check comes before the recovery, which reads exactly size bytes from data. A
    // shorter or empty signature therefore fails here instead of being read past its end.
    const bool ok = context && data.size() >= size && EVP_PKEY_verify_recover_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_verify_recover(context, reinterpret_cast<unsigned char *>(out.data()), &outSize,
                                   reinterpret_cast<const unsigned char *>(data.constData()),
                                   size_t(size))
            == 1;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    return ok && QJsonDocument::fromJson(out.left(int(outSize))).isObject();
}

// Runs either side of the comparison. A round returns its wall time in milliseconds and adds to
// failures, which the caller resets between rounds. The services and the client are held by
// reference and must outlive this object.
struct Bench
{
    const localschool::LessonServices &services;
    qcorvane::RequestTransport &client;
    QString link;
    int failures = 0;

    double libraryRound(qcorvane::LessonUrlResolver &resolver)
    {
        const auto &lessonClass = services.schoolClass();
        int done = 0;
        // Ends the connection when the round returns. The resolver lives on into later rounds,
        // where a leftover handler would use this round's dead locals and send a second request
        // for each resolution.
        QObject receiver;
        QObject::connect(&resolver, &qcorvane::LessonUrlResolver::resolved, &receiver,
                         [&](int error) {
                             // An error is counted but does not stop the chain, so one resolution
                             // can add two failures: one here and one for its lesson information.
                             failures += error != 0;
                             lessonbench::setToken(client, resolver.tokenCookie.token);
                             client.getLessonInfo(
                                 resolver.tokenCookie.userId, resolver.authInfo.classId,
                                 resolver.authInfo.lessonId,
                                 { &receiver, [&](const auto &, const qcorvane::Response &r) {
                                      qcorvane::LessonInfo info;
                                      qcorvane::utility::parseLessonInfo(r.data.toObject(), info);
                                      // Comparing the parsed marquee flag with the class's own
                                      // value shows that the watermark was really read, not just
                                      // that a reply came.
                                      failures += r.status != 0 || info.lessonId < 0
                                          || info.marqueeWatermark != lessonClass.marqueeWatermark;
                                      // The call before the wait starts the first resolution and
                                      // this line the other 199; the 200th reply starts none and
                                      // lets the wait end.
                                      if (++done < kResolutions)
                                          resolver.resolve(link);
                                  } });
                         });
        QElapsedTimer clock;
        clock.start();
        resolver.resolve(link);
        lessonbench::waitUntil([&] { return done == kResolutions; });
        return clock.nsecsElapsed() / 1e6;
    }

    double bareRound(QNetworkAccessManager &network)
    {
        const int lessonId = services.schoolClass().lessons.first().lessonId;
        const QByteArray pem = qcorvane::DeploymentSettings::watermarkPublicKey().toLatin1();
        int done = 0;
        // Declared before it is assigned so that the lambda can capture it by reference and call
        // itself for the next chain.
        std::function<void()> run;
        run = [&] {
            lessonbench::bareLinkChain(
                network, client, services, lessonId, [&](const QJsonObject &info) {
                    // A reply without "wmm" gives an empty string, which bareRecover rejects, so
                    // it counts as a failure.
                    failures += !bareRecover(pem, info.value("wmm").toString());
                    if (++done < kResolutions)
                        run();
                });
        };
        QElapsedTimer clock;
        clock.start();
        run();
        lessonbench::waitUntil([&] { return done == kResolutions; });
        return clock.nsecsElapsed() / 1e6;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    lessonbench::LessonBench kit;
    QString error;
    if (!kit.start(&error)) {
        std::fprintf(stderr, "lesson_link_bench: %s\n", qPrintable(error));
        // Exit code 2 means the services did not start; 1 is kept for a finished run that failed
        // its limits.
        return 2;
    }
    localschool::LessonServices &services = kit.services;
    qcorvane::RequestTransport &client = kit.client;
    // One resolver serves all rounds, so the domain count read at the end covers 600 resolutions
    // and would show entries piling up.
    qcorvane::LessonUrlResolver resolver(&client);
    QNetworkAccessManager network;
    // Requests to the local services go straight there, whatever proxy the machine has set.
    network.setProxy(QNetworkProxy::NoProxy);
    Bench bench { services, client,
                  services.lessonLink(services.schoolClass().lessons.first().lessonId) };

    std::printf("load before: %s\n", benchfigures::machineLoad().c_str());
    std::vector<double> libraryMs, bareMs;
    int libraryFailures = 0, bareFailures = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Cleared before each side's round so that failures are charged to the side that made
        // them.
        bench.failures = 0;
        bareMs.push_back(bench.bareRound(network));
        bareFailures += bench.failures;
        bench.failures = 0;
        libraryMs.push_back(bench.libraryRound(resolver));
        libraryFailures += bench.failures;
    }
    std::printf("load after: %s\n", benchfigures::machineLoad().c_str());

    const auto libraryFigure = benchfigures::spread(libraryMs);
    const auto bareFigure = benchfigures::spread(bareMs);
    // With medians of 360 ms and 300 ms the ratio is 1.2 and passes; 420 ms against 300 ms gives
    // 1.4 and fails.
    const double ratio = libraryFigure.median / bareFigure.median;
    const int domains = resolver.tokenCookie.cookieDomains.size();
    std::printf("%d link resolutions with lesson information: %s\n", kResolutions,
                benchfigures::describe(libraryFigure, "ms").c_str());
    std::printf("%d bare request chains:                       %s\n", kResolutions,
                benchfigures::describe(bareFigure, "ms").c_str());
    std::printf("ratio %.2f, limit %.1f; failures %d and %d; cookie domains %d\n", ratio,
                kRatioLimit, libraryFailures, bareFailures, domains);
    const bool ok
        = ratio <= kRatioLimit && libraryFailures == 0 && bareFailures == 0 && domains == 1;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

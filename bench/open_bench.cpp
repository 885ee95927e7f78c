// Baselines: bare QNetworkAccessManager GETs of the content's parts, the same key generation and
// decryption, the reader and runtime build of the same XML; lower, the same parts fetched over
// the same connection with a key pair made ahead, decrypted and the XML parsed once, into the
// runtime courseware; and the engine's own open of the video to its first frame.
//
// The player opens the sample school's large courseware (about 2 MB of XML in 8 encrypted
// parts with the second layer, its first page playing along an HLS video) from the
// school-service command, end to end, alternated round by round with its raw parts, the lower
// baseline and the engine opening the same video alone. Limits: open to loadFinished(0) at most
// 1.3 times the raw parts and at most 1.15 times the lower baseline; open to the first painted
// frame of that video at most the open, plus the engine's open to its first frame, plus one
// frame interval of the video; the resident size over the last 5 of 20 open/close cycles grown
// by at most 2 % over that of cycles 5 to 9 (the highest of each), and the same cycles, run again
// under LeakSanitizer, leak nothing. Run by hand on an X server (xvfb-run); exits non-zero over a
// limit. "--cycles N" runs only the cycles, as the leak-checked run does.
#include "benchfigures.h"
#include "benchloop.h"
#include "crypt.h"
#include "enginemediaplayer.h"
#include "initialize.h"
#include "leakcheck.h"
#include "mediavideosurface.h"
#include "player.h"
#include "playersettings.h"
#include "serviceenvironments.h"
#include "videoframe.h"

#include "model/resourcemanager.h"
#include "parser/playerparser.h"
#include "runtime/courseware.h"
#include "runtime/runtimerecords.h"
#include "stage/pageview.h"
#include "stage/videowidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using benchfigures::describe;
using benchfigures::spread;

namespace {

const QString kCourseware = QStringLiteral("sample-large");
constexpr int kRounds = 10;
constexpr int kCycles = 20;
constexpr int kSteadyCycle = 5;
constexpr int kWindow = 5;
constexpr int kWaitMs = 30000;
// The sample video's 25 frames a second.
constexpr double kFrameIntervalMs = 40;

// Who studies, as the school service wrote it into the deployment settings.
struct Learner
{
    QString tenantId;
    QString userSign;
    QString userId;
};

Learner learner()
{
    const QSettings settings(qEnvironmentVariable("KIVPLAYER_SETTINGS"), QSettings::IniFormat);
    return { settings.value("demo/tenantId").toString(), settings.value("demo/userSign").toString(),
             settings.value("demo/userId").toString() };
}

// Runs the loop until done() holds or the wait is over; false then.
bool waitFor(const std::function<bool()> &done)
{
    return benchloop::waitFor(done, kWaitMs);
}

// A host window with one player over a data folder of its own.
class Host
{
public:
    explicit Host(const QString &root)
        : m_player(new kivqplayer::Player(root, QString(), &m_window))
    {
        const Learner who = learner();
        m_player->settings()->setUserId(who.userId);
        m_player->setAuthentication(who.tenantId, who.userSign, QString());
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_player->view());
        m_window.resize(1280, 800);
        m_window.show();
        // Each time is taken when its signal comes, not when the wait below sees it.
        QObject::connect(m_player, &kivqplayer::Player::loadFinished, &m_window, [this](int code) {
            m_loaded = code;
            m_loadedMs = m_clock.nsecsElapsed() / 1e6;
        });
        QObject::connect(m_player, &kivqplayer::Player::positionChanged, &m_window,
                         [this](qint64 position) { m_position = position; });
        auto *page = m_player->view()->findChild<kivqplayer::PageView *>();
        QObject::connect(page->videoSurface(), &kiv::MediaVideoSurface::frameProduced, &m_window,
                         [this](const kiv::VideoFrame &frame) {
                             m_framed = m_framed || !frame.bytes.isEmpty();
                         });
        auto *video = page->findChild<kivqplayer::VideoWidget *>("video_widget");
        QObject::connect(video, &QOpenGLWidget::frameSwapped, &m_window, [this] {
            if (m_framed && m_paintedMs < 0)
                m_paintedMs = m_clock.nsecsElapsed() / 1e6;
        });
    }
    ~Host() { delete m_player; }

    // Opens, plays and closes; the times from the open call to loadFinished(0) and, on a
    // display, to the first painted frame of the video (which may come before the load is
    // reported). False when the load failed.
    bool cycle(double *loadedMs, double *paintedMs)
    {
        m_loaded = -1;
        m_position = 0;
        m_framed = false;
        m_paintedMs = -1;
        m_clock.start();
        m_player->open(kCourseware, 0, 0);
        if (!waitFor([this] { return m_loaded != -1; }) || m_loaded != 0)
            return false;
        m_player->play();
        const bool drawn = QGuiApplication::platformName() != QLatin1String("offscreen");
        if (!waitFor([&] { return drawn ? m_paintedMs >= 0 : m_position > 0; }))
            return false;
        *loadedMs = m_loadedMs;
        *paintedMs = m_paintedMs;
        m_player->close();
        return true;
    }

private:
    QWidget m_window;
    kivqplayer::Player *m_player;
    QElapsedTimer m_clock;
    int m_loaded = -1;
    double m_loadedMs = 0;
    qint64 m_position = 0;
    bool m_framed = false;
    double m_paintedMs = -1;
};

QByteArray get(QNetworkAccessManager &network, const QUrl &url, const Learner &who,
               QByteArray *cipherKey)
{
    QNetworkRequest request(url);
    request.setRawHeader("X-Tenant-Id", who.tenantId.toUtf8());
    request.setRawHeader("X-User-Sign", who.userSign.toUtf8());
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    *cipherKey = reply->rawHeader("cipherKey");
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

struct KeyPair
{
    QString publicKey;
    QString privateKey;
};

// The content's parts fetched over the network's connection and decrypted with the pair; the
// joined first layer, or empty.
QByteArray fetchParts(QNetworkAccessManager &network, const QString &api, int parts,
                      const KeyPair &keys)
{
    const Learner who = learner();
    QByteArray joined;
    for (int part = 1; part <= parts; ++part) {
        QUrl url(api + QStringLiteral("courseware_contents/") + kCourseware);
        QUrlQuery query;
        query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(keys.publicKey)));
        query.addQueryItem("part", QString::number(part));
        url.setQuery(query);
        QByteArray cipherKey;
        const QByteArray body = get(network, url, who, &cipherKey);
        joined += kivqbase::crypt::decrypt(
            QString::fromUtf8(cipherKey), keys.privateKey,
            QJsonDocument::fromJson(body).object().value("data").toString().toUtf8());
    }
    return joined;
}

// The second layer of the joined content: its XML, with its playlists decrypted; empty when
// a playlist does not decrypt.
QString secondLayer(const QByteArray &joined)
{
    const QJsonObject content = QJsonDocument::fromJson(joined).object();
    const QString u1 = content.value("u1").toString();
    const QString u2 = content.value("u2").toString();
    for (const QJsonValue &playlist : content.value("m3u8s").toArray()) {
        if (kivqbase::crypt::decrypt(u2, u1,
                                     playlist.toObject().value("content").toString().toUtf8())
                .isEmpty())
            return QString();
    }
    return QString::fromUtf8(
        kivqbase::crypt::decrypt(u2, u1, content.value("content").toString().toUtf8()));
}

bool built(const QString &xml)
{
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(xml);
    return courseware.storyCount() == 6;
}

// The raw parts of an open: the content's parts fetched and decrypted with a key pair of the
// fetch, its second layer and playlists decrypted, its XML read for the resources and built
// into the runtime courseware.
bool rawParts(QNetworkAccessManager &network, const QString &api, int parts)
{
    KeyPair keys;
    if (!kivqbase::crypt::genKeys(keys.publicKey, keys.privateKey))
        return false;
    const QString xml = secondLayer(fetchParts(network, api, parts, keys));
    kiv::ResourceManager table;
    std::string laser;
    if (xml.isEmpty()
        || kivparser::PlayerParser::ParseResources(xml.toStdString(), table, laser) != 0)
        return false;
    return built(xml);
}

// The lower baseline: the same with the key pair made ahead and the XML parsed once.
bool lowerParts(QNetworkAccessManager &network, const QString &api, int parts, const KeyPair &keys)
{
    const QString xml = secondLayer(fetchParts(network, api, parts, keys));
    return !xml.isEmpty() && built(xml);
}

// The engine alone: the same video opened and played to its first frame.
bool engineFirstFrame(const QString &playlist, double *ms)
{
    kiv::MediaVideoSurface surface;
    kiv::EngineMediaPlayer player;
    player.setVideoOutput(&surface);
    bool framed = false;
    QObject::connect(
        &surface, &kiv::MediaVideoSurface::frameProduced, &surface,
        [&](const kiv::VideoFrame &frame) { framed = framed || !frame.bytes.isEmpty(); });
    QElapsedTimer clock;
    clock.start();
    if (!player.open(playlist, QString(), QByteArray(), 0, -1, 0))
        return false;
    player.play();
    if (!waitFor([&] { return framed; }))
        return false;
    *ms = clock.nsecsElapsed() / 1e6;
    player.stop();
    return true;
}

// The cycles, each with a player of its own; the resident size after each, in MB.
bool cycles(int count, std::vector<double> *sizes)
{
    QTemporaryDir root;
    for (int i = 0; i < count; ++i) {
        double loaded = 0;
        double painted = 0;
        if (!Host(root.path()).cycle(&loaded, &painted))
            return false;
        // What the player handed to deleteLater goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sizes->push_back(benchfigures::residentMb());
    }
    return true;
}

// The school-service command on the sample school, with the settings it writes; its URL.
QString startService(QProcess &service, const QString &settings)
{
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(KIV_SCHOOL_SERVICE, { "--root", KIV_SAMPLE_SCHOOL, "--settings", settings });
    if (!service.waitForStarted(kWaitMs) || !service.waitForReadyRead(kWaitMs))
        return QString();
    return QString::fromUtf8(service.readLine()).trimmed();
}

bool within(const char *name, double value, double limit)
{
    std::printf("  %-44s %8.1f ms, limit %8.1f ms: %s\n", name, value, limit,
                value <= limit ? "ok" : "OVER");
    return value <= limit;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int cyclesOnly = app.arguments().indexOf("--cycles");
    QTemporaryDir folder;
    QProcess service;
    if (cyclesOnly >= 0) {
        leakcheck::enterChild();
    } else {
        const QString settings = folder.filePath("kivplayer.ini");
        if (startService(service, settings).isEmpty()) {
            std::fprintf(stderr, "open_bench: the school service did not start\n");
            return 1;
        }
        qputenv("KIVPLAYER_SETTINGS", settings.toLocal8Bit());
    }
    if (!kivqplayer::Initialize(QString())) {
        std::fprintf(stderr, "open_bench: the player library did not start\n");
        return 1;
    }
    int status = 0;
    if (cyclesOnly >= 0) {
        std::vector<double> sizes;
        if (!cycles(app.arguments().value(cyclesOnly + 1).toInt(), &sizes))
            status = 1;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            std::printf("cycle %zu: %.1f MB\n", i + 1, sizes[i]);
        kivqplayer::UnInitialize();
        leakcheck::checkNow();
        return status;
    }

    std::printf("open_bench, %s\n", benchfigures::machineLoad().c_str());
    const QString api = kivqplayer::ServiceEnvironments().currentLine().coursewareApiUrl;
    const QString playlist
        = QUrl(QSettings(qEnvironmentVariable("KIVPLAYER_SETTINGS"), QSettings::IniFormat)
                   .value("demo/schoolUrl")
                   .toString())
              .resolved(QUrl("/hls/video-magenta/index.m3u8"))
              .toString();
    QNetworkAccessManager network;
    std::vector<double> opened, painted, raw, lower, engine;
    {
        QTemporaryDir root;
        Host host(root.path());
        for (int round = 0; round < kRounds + 1; ++round) {
            double loadedMs = 0, paintedMs = 0, engineMs = 0;
            QElapsedTimer clock;
            if (!host.cycle(&loadedMs, &paintedMs)) {
                std::fprintf(stderr, "open_bench: the open failed\n");
                return 1;
            }
            clock.start();
            if (!rawParts(network, api, 8)) {
                std::fprintf(stderr, "open_bench: the raw parts failed\n");
                return 1;
            }
            const double rawMs = clock.nsecsElapsed() / 1e6;
            KeyPair ahead;
            if (!kivqbase::crypt::genKeys(ahead.publicKey, ahead.privateKey)) {
                std::fprintf(stderr, "open_bench: no key pair\n");
                return 1;
            }
            clock.start();
            if (!lowerParts(network, api, 8, ahead)) {
                std::fprintf(stderr, "open_bench: the lower baseline failed\n");
                return 1;
            }
            const double lowerMs = clock.nsecsElapsed() / 1e6;
            if (!engineFirstFrame(playlist, &engineMs)) {
                std::fprintf(stderr, "open_bench: the engine's open failed\n");
                return 1;
            }
            // The first round warms the caches of both sides.
            if (round == 0)
                continue;
            opened.push_back(loadedMs);
            painted.push_back(paintedMs);
            raw.push_back(rawMs);
            lower.push_back(lowerMs);
            engine.push_back(engineMs);
        }
    }
    const auto open = spread(opened), parts = spread(raw), least = spread(lower),
               first = spread(painted), alone = spread(engine);
    std::printf("%d rounds alternated (open, raw parts, lower baseline, engine alone)\n", kRounds);
    std::printf("  open to loadFinished(0)        %s\n", describe(open, "ms").c_str());
    std::printf("  raw parts                      %s\n", describe(parts, "ms").c_str());
    std::printf("  lower baseline                 %s\n", describe(least, "ms").c_str());
    std::printf("  open to first painted frame    %s\n", describe(first, "ms").c_str());
    std::printf("  engine open to first frame     %s\n", describe(alone, "ms").c_str());
    if (!within("open, against 1.3 x raw parts", open.median, 1.3 * parts.median))
        status = 1;
    if (!within("open, against 1.15 x the lower baseline", open.median, 1.15 * least.median))
        status = 1;
    if (!within("first frame, against open + engine + one frame", first.median,
                open.median + alone.median + kFrameIntervalMs))
        status = 1;

    std::vector<double> sizes;
    if (!cycles(kCycles, &sizes)) {
        std::fprintf(stderr, "open_bench: a cycle failed\n");
        return 1;
    }
    // The allocator hands memory back and takes it again from one cycle to the next, by tens
    // of megabytes: each side is the highest of five cycles, and only growth counts.
    const auto highest = [&](int from) {
        return *std::max_element(sizes.begin() + from - 1, sizes.begin() + from - 1 + kWindow);
    };
    const double steady = highest(kSteadyCycle), last = highest(kCycles - kWindow + 1);
    const bool bounded = last - steady <= 0.02 * steady;
    std::printf("resident size: after cycle 1 %.1f MB, highest of cycles %d-%d %.1f MB, of %d-%d "
                "%.1f MB (%+.2f %%, growth limit 2 %%): %s\n",
                sizes.front(), kSteadyCycle, kSteadyCycle + kWindow - 1, steady,
                kCycles - kWindow + 1, kCycles, last, 100 * (last - steady) / steady,
                bounded ? "ok" : "OVER");
    if (!bounded)
        status = 1;
    kivqplayer::UnInitialize();

    // The same cycles in a process of their own, leak-checked.
    if (!leakcheck::runChild(kCycles, 20 * kWaitMs))
        status = 1;
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    service.terminate();
    service.waitForFinished(kWaitMs);
    return status;
}

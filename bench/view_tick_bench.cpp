// Baseline: a second player whose story clock signal reaches only a bare slot, stepped the same
// way. Measured, alternated with the baseline tick by tick (A B A B ...): one step of the story
// clock on an empty page of a one-hour courseware with a medium, through the player's and the shown
// player view's handlers (stage tick, control bar, slider). Prints each side's median with its
// spread and the 99th percentile, and the machine's load before and after; exits non-zero when
// the case's 99th percentile is 0.5 ms or more. Run it under Xvfb: the stage draws with OpenGL.
#include "benchfigures.h"

#include "initialize.h"
#include "player.h"
#include "player_p.h"
#include "playersettings.h"
#include "progressslider.h"

#include "runtime/courseware.h"
#include "runtime/coursewareplayer.h"
#include "runtime/storyplayer.h"
#include "runtime/timeline.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kTicks = 20000;
constexpr qint64 kStepMs = 40;
constexpr double kLimitMs = 0.5;

const char *kEmptyPage
    = "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/><chapters>"
      "<chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" endTime=\"60:00.000\" "
      "number=\"1\"><slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\">"
      "<elements/></slideLayer></slideLayers></normalPage></pages></chapter></chapters>"
      "<primary><res id=\"vid-1\" extension=\"wav\" url=\"media-1.wav\" type=\"media\" "
      "startTime=\"00:00.000\" endTime=\"60:00.000\"/></primary><stories><story id=\"1\" "
      "res=\"vid-1\"><page ref=\"1\" startTime=\"00:00.000\" endTime=\"60:00.000\"/></story>"
      "</stories></courseware></kiv>";

// A player on the empty page, playing on a clock whose time the bench moves.
struct Side
{
    explicit Side(const QString &root, QWidget *window)
        : player(root, QString(), window)
    {
        kivqplayer::PlayerPrivate *parts = kivqplayer::PlayerPrivate::get(&player);
        timeline = parts->coursewarePlayer->storyPlayer()->timeline();
        timeline->setTimeSource([this] { return now; });
    }

    bool open()
    {
        player.settings()->setUserId(QStringLiteral("u1"));
        if (!player.openContent(QStringLiteral("c1"), QStringLiteral("Lesson"),
                                QString::fromLatin1(kEmptyPage), 0, 0)) {
            return false;
        }
        player.play();
        return player.isPlaying();
    }

    // One step of the clock's own timer, timed.
    double step()
    {
        now += kStepMs;
        const std::int64_t start = benchfigures::nowNs();
        QMetaObject::invokeMethod(timeline, "onTimerTimeout", Qt::DirectConnection);
        return double(benchfigures::nowNs() - start) / 1e6;
    }

    kivqplayer::Player player;
    kivqplayer::Timeline *timeline = nullptr;
    qint64 now = 1000000;
};

void print(const char *name, const std::vector<double> &times)
{
    const benchfigures::Spread figure = benchfigures::spread(times);
    std::printf("  %-44s %s, p99 %.4f ms\n", name, benchfigures::describe(figure, "ms", 4).c_str(),
                benchfigures::percentile(times, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!kivqplayer::Initialize(QString()))
        return 1;
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("a"));
    QDir(root.path()).mkpath(QStringLiteral("b"));
    QWidget window;
    window.resize(1280, 770);
    Side viewed(root.filePath(QStringLiteral("a")), &window);
    viewed.player.view()->setGeometry(0, 0, 1280, 770);
    QWidget hidden;
    Side bare(root.filePath(QStringLiteral("b")), &hidden);
    window.show();
    if (!viewed.open() || !bare.open()) {
        std::printf("the courseware did not open\n");
        return 1;
    }
    // The baseline's clock signal reaches a bare slot and nothing else.
    kivqplayer::CoursewarePlayer *bareClock
        = kivqplayer::PlayerPrivate::get(&bare.player)->coursewarePlayer;
    QObject::disconnect(bareClock, &kivqplayer::CoursewarePlayer::currentTimeChanged, nullptr,
                        nullptr);
    qint64 lastTime = 0;
    QObject receiver;
    QObject::connect(bareClock, &kivqplayer::CoursewarePlayer::currentTimeChanged, &receiver,
                     [&lastTime](qint64 time) { lastTime = time; });

    std::printf("machine: %s\n", benchfigures::machineLoad().c_str());
    std::vector<double> caseTimes;
    std::vector<double> bareTimes;
    caseTimes.reserve(kTicks);
    bareTimes.reserve(kTicks);
    for (int i = 0; i < kTicks; ++i) {
        caseTimes.push_back(viewed.step());
        bareTimes.push_back(bare.step());
        // Paints and other posted work happen between ticks, as in the event loop.
        QApplication::processEvents();
    }
    // Both clocks went the same way, and the view followed its own.
    const auto *slider = viewed.player.view()->findChild<kivqplayer::Slider *>();
    if (lastTime != bare.player.position() || viewed.player.position() != lastTime || !slider
        || slider->value() != lastTime) {
        std::printf("the clocks did not step together\n");
        return 1;
    }
    std::printf("one story clock tick on an empty page, %d ticks of %lld ms each side\n", kTicks,
                static_cast<long long>(kStepMs));
    print("player and player view", caseTimes);
    print("bare slot (baseline)", bareTimes);
    std::printf("machine: %s\n", benchfigures::machineLoad().c_str());
    kivqplayer::UnInitialize();
    const double p99 = benchfigures::percentile(caseTimes, 0.99);
    if (p99 >= kLimitMs) {
        std::printf("over the limit: p99 %.4f ms, limit %.1f ms\n", p99, kLimitMs);
        return 2;
    }
    return 0;
}

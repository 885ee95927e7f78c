// The class-lesson library opening the sample school's lesson link, side by side in one run
// with its raw parts, against the local school service and the real courseware player:
// - link to playing, Corvane::openLesson to the lesson player's openFinished(0), against the
//   sum of the parts: the link's token exchange, class configuration and lesson information
//   with bare QNetworkAccessManager, then Player::open of that courseware, with the settings
//   and watermarks the lesson player gives it, to loadFinished(0) and, at the same moment, the
//   lesson's question page in a bare web view that is never shown, as the lesson view's question
//   panel loads it in its closed right bar; limit 1.3 times for the medians of 81 rounds, each
//   side first in every other one (beside a full processor load single rounds spread from half
//   to twice their median, and the ratio of 21 rounds moved by 0.3 between runs). Each clock
//   stops as its report arrives; the time until the event loop first idles after it, which
//   takes in the work each side does once it has reported, is printed beside;
// - the resident size after 20 open and close cycles against that after 5; limit 2 %; and the
//   same cycles, run again under LeakSanitizer through the facade's whole calling order, leak
//   nothing;
// - 4 threads handing 10,000 lines each to the lesson player's relay as the courseware
//   player's log handler does, through to the facade's handler and its signal, against a bare
//   relay taking the same lines from a player's signal and handing them on by a signal of its
//   own under a mutex, as the library's handler runs under its log mutex; limit 1.5 times for
//   the medians of 41 rounds, none lost, each whole and in its thread's order. Qt takes a lock
//   of its own for each connection of a signal sent on a thread other than its sender's: a bare
//   side without the two signals left that cost, the interfaces' and not the relay's, to the
//   relay alone.
// Each side settles before the other's round starts: its question page loaded, every request it
// made answered by the school's service and, for the library, its close's reports gone. Work one
// side left running would otherwise be paid in the other's round.
// Beside each wall figure, the processor time the whole process took for it: with every
// processor busy, the wall times follow it. Both sides make a key pair per content fetch, ahead
// of it, through the same courseware player. The school's service answers on a thread of its
// own, as a remote one would: on the GUI thread, serving the library's own extra requests (the
// lesson list, the notes, the evaluation check, its reports) took the GUI thread's turns from
// its open on a loaded machine.
// Run by hand under Xvfb; it prints its figures and exits non-zero over its limits. "--cycles N"
// runs only the cycles, as the leak-checked run does.
#include "benchfigures.h"
#include "corvane.h"
#include "corvaneinitialize.h"
#include "corvaneview.h"
#include "corvanewidget.h"
#include "globalsettings.h"
#include "leakcheck.h"
#include "lessonbenchkit.h"
#include "lessonplayer.h"
#include "lessonresources.h"
#include "lessonschool.h"
#include "playerresources.h"
#include "questionwidget.h"
#include "requestqueue.h"

#include "player.h"
#include "playersettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kRounds = 81;
constexpr double kOpenRatioLimit = 1.3;
constexpr int kEarlyCycles = 5;
constexpr int kLateCycles = 20;
constexpr double kGrowthLimit = 0.02;
constexpr int kThreads = 4;
constexpr int kLinesPerThread = 10000;
constexpr int kLogRounds = 41;
constexpr double kLogRatioLimit = 1.5;
// Once the report has arrived, the loop turns until it is idle or this long has passed.
constexpr int kIdleWithinMs = 100;
// The leak-checked run, slowed by LeakSanitizer's unwinding of every allocation, ends within the
// bench kit's wait for one step.
constexpr int kLeakCheckMs = 10 * 60 * 1000;

QString lineText(int thread, int number)
{
    return QStringLiteral("bench t%1 n%2").arg(thread).arg(number);
}

// Lines as they arrive: each whole, and each thread's in the order it wrote them.
struct LineCheck
{
    std::mutex mutex;
    int next[kThreads] = {};
    int received = 0;
    int broken = 0;

    void take(const QStringRef &text)
    {
        static const QRegularExpression whole(QStringLiteral("^bench t(\\d) n(\\d+)$"));
        const QRegularExpressionMatch match = whole.match(text);
        std::lock_guard<std::mutex> lock(mutex);
        ++received;
        const int thread = match.hasMatch() ? match.capturedRef(1).toInt() : -1;
        if (thread < 0 || thread >= kThreads || match.capturedRef(2).toInt() != next[thread]) {
            ++broken;
            return;
        }
        ++next[thread];
    }
};

void writeLines(const std::function<void(const QString &)> &write,
                const std::function<bool()> &arrived)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &write] {
            for (int n = 0; n < kLinesPerThread; ++n)
                write(lineText(t, n));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    lessonbench::waitUntil(arrived);
}

// The school's service on a thread of its own for its lifetime, as a remote one answers: neither
// side's GUI thread serves the requests it makes.
class ServiceThread
{
public:
    explicit ServiceThread(QObject *service)
        : m_service(service)
    {
        m_thread.start();
        service->moveToThread(&m_thread);
    }
    ~ServiceThread()
    {
        QThread *home = QCoreApplication::instance()->thread();
        QMetaObject::invokeMethod(
            m_service, [this, home] { m_service->moveToThread(home); },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

private:
    QObject *m_service;
    QThread m_thread;
};

// The least a relay between the two interfaces does: it hands each line on by a signal, under a
// mutex.
class BareRelay : public QObject
{
    Q_OBJECT

signals:
    void lineHanded(int level, const QString &text);
};

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

// What a side's round leaves running: its question page loading and its requests with the
// school's service. The service's signals come from its own thread as events that wake the wait.
class Settling
{
public:
    explicit Settling(localschool::SchoolServer &server)
    {
        QObject::connect(&server, &localschool::SchoolServer::requestReceived, &m_counting,
                         [this] { ++m_received; });
        QObject::connect(&server, &localschool::SchoolServer::requestAnswered, &m_counting,
                         [this] { ++m_answered; });
    }
    Settling(const Settling &) = delete;
    Settling &operator=(const Settling &) = delete;

    // Called as the side's round starts.
    void watch(QWebEngineView *questionView)
    {
        m_pageLoaded = false;
        m_watch = QObject::connect(questionView, &QWebEngineView::loadFinished,
                                   [this] { m_pageLoaded = true; });
    }
    // Waits for the question page and for an answer to every request received, once the side
    // has none of its own waiting (busy() is false); false if it gave up.
    bool settle(const std::function<bool()> &busy)
    {
        const bool settled = lessonbench::waitUntil(
            [&] { return m_pageLoaded && !busy() && m_answered == m_received; });
        QObject::disconnect(m_watch);
        return settled;
    }

private:
    QObject m_counting;
    int m_received = 0;
    int m_answered = 0;
    bool m_pageLoaded = false;
    QMetaObject::Connection m_watch;
};

// The lesson player of the widget's lesson view.
qcorvane::LessonPlayer *lessonPlayerOf(qcorvane::CorvaneWidget &widget)
{
    return widget.findChild<qcorvane::CorvaneView *>()->lessonPlayer();
}

// A side's open: to its report, and to the first moment after it that the event loop had nothing
// to do, which takes in whatever work the side does once it has reported.
struct OpenTimes
{
    double reportMs = 0;
    double idleMs = 0;
};

// Turns the event loop until the report arrives, then until it is idle; a report other than 0
// counts as a failure.
template<typename Sender, typename Signal>
OpenTimes timeReport(const QElapsedTimer &clock, Sender *sender, Signal report,
                     const std::function<void()> &open, int *failures)
{
    OpenTimes times;
    int code = -1;
    QObject receiver;
    QObject::connect(sender, report, &receiver, [&](int result) {
        times.reportMs = clock.nsecsElapsed() / 1e6;
        code = result;
    });
    open();
    lessonbench::waitUntil([&] { return code != -1; });
    QCoreApplication::processEvents(QEventLoop::AllEvents, kIdleWithinMs);
    times.idleMs = clock.nsecsElapsed() / 1e6;
    *failures += code != 0;
    return times;
}

// Opens the link through the facade, waits for the lesson player to report and closes the lesson.
OpenTimes openAndClose(qcorvane::Corvane &corvane, qcorvane::LessonPlayer *lessonPlayer,
                       const QString &link, int *failures)
{
    QElapsedTimer clock;
    clock.start();
    const OpenTimes times = timeReport(
        clock, lessonPlayer, &qcorvane::LessonPlayer::openFinished,
        [&] { corvane.openLesson(link); }, failures);
    corvane.closeLesson();
    return times;
}

// The leak-checked run: the cycles through the facade in the host's calling order, from
// Initialize to UnInitialize, then the check.
int leakCheckedCycles(int count)
{
    leakcheck::enterChild();
    LessonSchool school;
    QString error;
    if (!school.start(&error)) {
        std::fprintf(stderr, "lesson_open_bench --cycles: %s\n", qPrintable(error));
        return 2;
    }
    if (!qcorvane::Initialize(QString())) {
        std::fprintf(stderr, "lesson_open_bench --cycles: the lesson library did not start\n");
        return 2;
    }
    const auto &lessonClass = school.lessons.schoolClass();
    const QString link = school.lessons.lessonLink(school.firstLessonId);
    qInstallMessageHandler(quietMessages);
    int failures = 0;
    {
        auto corvane = std::make_unique<qcorvane::Corvane>();
        corvane->setUserToken(lessonClass.userId, lessonClass.userName, school.lessons.token());
        corvane->notifyNetworkState(true);
        auto widget = std::make_unique<qcorvane::CorvaneWidget>(corvane.get());
        widget->resize(1024, 700);
        widget->show();
        qcorvane::LessonPlayer *lessonPlayer = lessonPlayerOf(*widget);
        for (int cycle = 0; cycle < count; ++cycle)
            openAndClose(*corvane, lessonPlayer, link, &failures);
        widget.reset();
        corvane.reset();
    }
    // What the widget handed to deleteLater goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qcorvane::UnInitialize();
    std::printf("%d cycles, failures %d\n", count, failures);
    leakcheck::checkNow();
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The question page's web engine refuses to start as root without its sandbox disabled.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // As the host registers them: without the lesson's style sheet, the list head changes its
    // height as it locks and unlocks, and the player below is laid out and painted again.
    if (!resourcetrees::registerPlayer() || !resourcetrees::registerLesson()) {
        std::fprintf(stderr, "lesson_open_bench: the resource trees %s and %s are missing\n",
                     qPrintable(resourcetrees::playerFile()),
                     qPrintable(resourcetrees::lessonFile()));
        return 2;
    }
    const int cyclesOnly = app.arguments().indexOf(QStringLiteral("--cycles"));
    if (cyclesOnly >= 0)
        return leakCheckedCycles(app.arguments().value(cyclesOnly + 1).toInt());
    LessonSchool school;
    QString error;
    if (!school.start(&error)) {
        std::fprintf(stderr, "lesson_open_bench: %s\n", qPrintable(error));
        return 2;
    }
    const auto &lessonClass = school.lessons.schoolClass();
    const QString link = school.lessons.lessonLink(school.firstLessonId);
    const qcorvane::LessonInfo info = school.lessonInfo(school.firstLessonId);
    const ServiceThread serviceThread(&school.server);

    QWidget rawWindow;
    rawWindow.resize(1024, 700);
    kivqplayer::Player raw(qcorvane::GlobalSettings::rootDir().absolutePath(), QString(),
                           &rawWindow);
    (new QVBoxLayout(&rawWindow))->addWidget(raw.view());
    // What the lesson player hands the courseware player before it opens the lesson; the
    // lesson's watermarks animate over the player while it loads.
    kivqplayer::PlayerSettings *rawSettings = raw.settings();
    rawSettings->setUserId(QString::number(lessonClass.userId));
    rawSettings->setUserName(lessonClass.userName);
    rawSettings->setClassId(QString::number(info.classId));
    rawSettings->setLessonId(QString::number(info.lessonId));
    raw.setAuthentication(info.tenantId, info.userSign, school.lessons.token());
    raw.setCoursewareLang(info.coursewareLang);
    raw.setSafeWatermarkInfo(
        { info.breathingWatermark, info.twillWatermark, info.marqueeWatermark });
    rawWindow.show();
    // The lesson view's question panel sits in its closed right bar; a web view that has loaded
    // a page makes Qt compose its whole window through OpenGL, which Xvfb does in software.
    auto *rawRightBar = new QWidget(&rawWindow);
    rawRightBar->hide();
    auto *rawQuestionView = new QWebEngineView(rawRightBar);
    const QUrl questionPage(school.client.urls.value(QStringLiteral("question_webPage"))
                                .url.arg(info.classId)
                                .arg(info.lessonId));

    qcorvane::Corvane corvane;
    corvane.setUserToken(lessonClass.userId, lessonClass.userName, school.lessons.token());
    corvane.notifyNetworkState(true);
    qcorvane::CorvaneWidget widget(&corvane);
    widget.resize(1024, 700);
    widget.show();
    qcorvane::LessonPlayer *lessonPlayer = lessonPlayerOf(widget);
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    // Every player line also goes to Qt's output; neither side pays for a terminal.
    qInstallMessageHandler(quietMessages);

    QWebEngineView *libraryQuestionView
        = widget.findChild<qcorvane::QuestionWidget *>()->findChild<QWebEngineView *>();
    // The library's service and report queues; the raw side's requests are all answered by the
    // end of its round.
    const QList<qcorvane::RequestQueue *> libraryQueues
        = corvane.findChildren<qcorvane::RequestQueue *>();
    const auto libraryBusy = [&] {
        return std::any_of(libraryQueues.begin(), libraryQueues.end(),
                           [](const qcorvane::RequestQueue *queue) { return queue->count() > 0; });
    };
    Settling settling(school.server);

    int failures = 0;
    const auto libraryOpen = [&] { return openAndClose(corvane, lessonPlayer, link, &failures); };
    const auto bareOpen = [&] {
        QElapsedTimer clock;
        clock.start();
        QJsonObject data;
        bool answered = false;
        lessonbench::bareLinkChain(network, school.client, school.lessons, school.firstLessonId,
                                   [&](const QJsonObject &info) {
                                       data = info;
                                       answered = true;
                                   });
        lessonbench::waitUntil([&] { return answered; });
        failures += !data.contains(QLatin1String("lessonInfo"));
        const OpenTimes times = timeReport(
            clock, &raw, &kivqplayer::Player::loadFinished,
            [&] {
                raw.open(info.coursewareId, 0, qint64(info.playPosition) * 1000);
                rawQuestionView->load(questionPage);
            },
            &failures);
        raw.close();
        return times;
    };

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("load before: %s\n", benchfigures::machineLoad().c_str());
    std::vector<double> libraryMs, bareMs, libraryIdleMs, bareIdleMs, libraryCpuMs, bareCpuMs;
    const auto keep
        = [](const OpenTimes &times, std::vector<double> &report, std::vector<double> &idle) {
              report.push_back(times.reportMs);
              idle.push_back(times.idleMs);
          };
    const auto bareRound = [&] {
        return benchfigures::spent([&] {
            settling.watch(rawQuestionView);
            keep(bareOpen(), bareMs, bareIdleMs);
            failures += !settling.settle([] { return false; });
        });
    };
    const auto libraryRound = [&] {
        return benchfigures::spent([&] {
            settling.watch(libraryQuestionView);
            keep(libraryOpen(), libraryMs, libraryIdleMs);
            failures += !settling.settle(libraryBusy);
        });
    };
    for (int round = 0; round < kRounds; ++round) {
        // Each side goes first in every other round: neither always follows the other's close.
        benchfigures::Spent bare, library;
        if (round % 2 == 0) {
            bare = bareRound();
            library = libraryRound();
        } else {
            library = libraryRound();
            bare = bareRound();
        }
        bareCpuMs.push_back(bare.cpuMs);
        libraryCpuMs.push_back(library.cpuMs);
        std::printf("round %d: raw parts %.0f ms, library %.0f ms; processor %.0f and %.0f ms\n",
                    round + 1, bareMs.back(), libraryMs.back(), bare.cpuMs, library.cpuMs);
    }

    double earlyMb = 0;
    for (int cycle = 1; cycle <= kLateCycles; ++cycle) {
        libraryOpen();
        if (cycle == kEarlyCycles)
            earlyMb = benchfigures::residentMb();
    }
    const double lateMb = benchfigures::residentMb();

    // What the player's log handler does with each line, on the writing thread: both sides take
    // the lines from a player's signal and hand them on by a signal, as the libraries' interfaces
    // do.
    kivqplayer::Player *viewPlayer = widget.findChild<kivqplayer::Player *>();
    std::atomic<LineCheck *> relayed { nullptr };
    QObject::connect(&corvane, &qcorvane::Corvane::logRequested, [&](int, const QString &text) {
        // The relay writes the player's line as one quoted item.
        LineCheck *check = relayed;
        if (check && text.startsWith(QLatin1String("\"bench ")) && text.endsWith(QLatin1Char('"')))
            check->take(text.midRef(1, text.size() - 2));
    });
    BareRelay bareRelay;
    std::mutex bareLogMutex;
    QObject::connect(&raw, &kivqplayer::Player::logRequested, [&](int level, const QString &text) {
        if (level < 0 || level > 4)
            return;
        std::lock_guard<std::mutex> lock(bareLogMutex);
        emit bareRelay.lineHanded(level, text);
    });
    std::atomic<LineCheck *> bareTaken { nullptr };
    QObject::connect(&bareRelay, &BareRelay::lineHanded, [&](int, const QString &text) {
        LineCheck *check = bareTaken;
        if (check && text.startsWith(QLatin1String("bench ")))
            check->take(QStringRef(&text));
    });
    std::vector<double> relayMs, bareLogMs, relayCpuMs, bareLogCpuMs;
    int linesLost = 0, linesBroken = 0;
    for (int round = 0; round < kLogRounds; ++round) {
        LineCheck relayCheck;
        relayed = &relayCheck;
        const benchfigures::Spent relayRound = benchfigures::spent([&] {
            writeLines(
                [viewPlayer](const QString &text) { emit viewPlayer->logRequested(2, text); },
                [&] { return relayCheck.received >= kThreads * kLinesPerThread; });
        });
        relayMs.push_back(relayRound.wallMs);
        relayCpuMs.push_back(relayRound.cpuMs);
        relayed = nullptr;
        LineCheck bare;
        bareTaken = &bare;
        const benchfigures::Spent bareRound = benchfigures::spent([&] {
            writeLines([&](const QString &text) { emit raw.logRequested(2, text); },
                       [&] { return bare.received >= kThreads * kLinesPerThread; });
        });
        bareTaken = nullptr;
        bareLogMs.push_back(bareRound.wallMs);
        bareLogCpuMs.push_back(bareRound.cpuMs);
        for (const LineCheck *check : { &relayCheck, &bare }) {
            linesLost += kThreads * kLinesPerThread - check->received;
            linesBroken += check->broken;
        }
    }
    std::printf("load after: %s\n", benchfigures::machineLoad().c_str());

    const auto library = benchfigures::spread(libraryMs);
    const auto parts = benchfigures::spread(bareMs);
    const double openRatio = library.median / parts.median;
    const double growth = (lateMb - earlyMb) / earlyMb;
    const auto relay = benchfigures::spread(relayMs);
    const auto bareLog = benchfigures::spread(bareLogMs);
    const double logRatio = relay.median / bareLog.median;
    const auto medianOf
        = [](const std::vector<double> &values) { return benchfigures::spread(values).median; };
    std::printf("link to playing:       %s; processor median %.0f ms\n",
                benchfigures::describe(library, "ms").c_str(), medianOf(libraryCpuMs));
    std::printf("sum of the raw parts:  %s; processor median %.0f ms\n",
                benchfigures::describe(parts, "ms").c_str(), medianOf(bareCpuMs));
    std::printf("ratio %.2f, limit %.1f; failures %d\n", openRatio, kOpenRatioLimit, failures);
    std::printf("until the loop first idles after the report: library %.1f ms, raw parts %.1f ms, "
                "ratio %.2f\n",
                medianOf(libraryIdleMs), medianOf(bareIdleMs),
                medianOf(libraryIdleMs) / medianOf(bareIdleMs));
    std::printf("resident after %d cycles %.1f MiB, after %d %.1f MiB: growth %.2f %%, limit "
                "%.0f %%\n",
                kEarlyCycles, earlyMb, kLateCycles, lateMb, growth * 100, kGrowthLimit * 100);
    std::printf("%d x %d lines through the relay and the facade: %s; processor median %.0f ms\n",
                kThreads, kLinesPerThread, benchfigures::describe(relay, "ms").c_str(),
                medianOf(relayCpuMs));
    std::printf("the same lines, bare relay:              %s; processor median %.0f ms\n",
                benchfigures::describe(bareLog, "ms").c_str(), medianOf(bareLogCpuMs));
    std::printf("ratio %.2f, limit %.1f; lines lost %d, broken %d\n", logRatio, kLogRatioLimit,
                linesLost, linesBroken);
    const bool leakFree = leakcheck::runChild(kLateCycles, kLeakCheckMs);
    const bool ok = leakFree && openRatio <= kOpenRatioLimit && failures == 0
        && growth <= kGrowthLimit && logRatio <= kLogRatioLimit && linesLost == 0
        && linesBroken == 0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

#include "lesson_open_bench.moc"

// What a student waits for in VarnukClass, against the sample school served here, each wait
// timed from the screen (an Xvfb server's frame buffer) and alternated in one run with a plain
// baseline of the same work:
// - start to the login page painted, against app_waits_view loading the same login page from
//   the same service; limit 1.2 times;
// - the press of Log in to the school's home page painted, against the same home page loaded in
//   app_waits_view's view that already shows; limit 1.3 times, and no frame in between that
//   shows nothing (a black screen, an empty window);
// - the press of Play to the lesson's first frame, against kivhost opening the same lesson
//   alone; limit 1.15 times;
// - the application's resident size after 20 lesson window open/close cycles against that after
//   5; limit 2 %; and the same cycles through the lesson window plugin, run again under
//   LeakSanitizer in a child ("--cycles N", offscreen), leak nothing.
// The pages' presses come from hands the service adds to its pages; each press first tells the
// service, which marks its moment. "--rounds N" times N rounds instead of 9. Run by hand: it starts
// its own X server, prints its figures with the machine's load and exits non-zero over its limits.
#include "app_waits_screen.h"
#include "app_waits_windows.h"
#include "appenvironment.h"
#include "appservices.h"
#include "benchfigures.h"
#include "benchloop.h"
#include "journal.h"
#include "leakcheck.h"
#include "lessonhostinterface.h"
#include "lessonservices.h"
#include "samplehome.h"
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"
#include "schoolservices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include <csignal>
#include <unistd.h>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

constexpr int kRounds = 9;
constexpr double kLoginLimit = 1.2;
constexpr double kHomeLimit = 1.3;
constexpr double kPlayLimit = 1.15;
constexpr int kEarlyCycles = 5;
constexpr int kLateCycles = 20;
constexpr double kGrowthLimit = 0.02;
// The leak-checked run, slowed by LeakSanitizer's unwinding of every allocation.
constexpr int kLeakCheckMs = 15 * 60 * 1000;
// A page is painted once the screen has not changed for this long.
constexpr qint64 kSettledNs = 1000 * 1000 * 1000LL;
constexpr int kWaitMs = 60000;
constexpr int kLeftAtSeconds = 7;
const QSize kLoginSize(390, 550);
const QSize kHomeSize(960, 640);

// The hands the service adds to its pages: each asks the service, every 20 ms, whether to press
// now; told so, it marks the moment with the service and presses.
const char kHands[] = R"(<script>(function () {
  var base = '%1';
  function press() { %2 }
  function ask() {
    var told = new XMLHttpRequest();
    told.open('GET', base + '/bench/go?what=%3');
    told.onload = function () {
      if (told.responseText === 'go') {
        var mark = new XMLHttpRequest();
        mark.open('GET', base + '/bench/pressed?what=%3', false);
        mark.send();
        press();
      }
      setTimeout(ask, 20);
    };
    told.onerror = function () { setTimeout(ask, 20); };
    told.send();
  }
  ask();
})();</script>
)";

QByteArray withHands(QByteArray page, const QUrl &base, const QString &what, const QString &press)
{
    const QByteArray hands = QString::fromLatin1(kHands)
                                 .arg(base.toString(QUrl::StripTrailingSlash), press, what)
                                 .toUtf8();
    const int end = page.lastIndexOf("</body>");
    return page.insert(end < 0 ? page.size() : end, hands);
}

// Runs the event loop until the condition holds, for kWaitMs at most.
bool waitFor(const std::function<bool()> &condition)
{
    return benchloop::waitFor(condition, kWaitMs);
}

double ms(std::int64_t ns)
{
    return double(ns) / 1e6;
}

// The sample school with the benchmark's hands on its login and home pages.
class School
{
public:
    bool start(const QString &home, QString *error)
    {
        if (!m_server.listen()
            || !localschool::SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE,
                                                &m_school, error))
            return false;
        m_content = std::make_unique<localschool::SampleSchoolService>(&m_server, m_school);
        QFile page(QStringLiteral(KIV_LOGIN_PAGE));
        if (!page.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("no login page");
            return false;
        }
        m_loginPage = withHands(page.readAll(), m_server.url(QString()), QStringLiteral("login"),
                                QStringLiteral("document.getElementById('account').value = '%1';"
                                               "document.getElementById('password').value = '%2';"
                                               "document.getElementById('login').click();")
                                    .arg(QString::fromLatin1(m_app.learnerAccount()),
                                         QString::fromLatin1(m_app.learnerPassword())));
        m_app.setLoginPage(m_loginPage);
        const QString settings = QDir(home).filePath("VarnukClass.ini");
        if (!m_content->publish(error) || !m_lessons.publish(KIV_SAMPLE_SCHOOL, error)
            || !m_home.publish(KIV_SAMPLE_SCHOOL, -1, error)
            || !m_app.writeAppSettings(settings, error)
            || !m_home.writeAppSettings(settings, KIV_LESSONHOST_DIR, error)
            || !m_content->writeDeploymentSettings(QDir(home).filePath("kivplayer.ini"), error)
            || !m_lessons.writeLessonSettings(QDir(home).filePath("corvane.ini"), error))
            return false;
        QSettings(settings, QSettings::IniFormat).setValue("kernel/pollMs", 100);
        // Where the student left the lesson: its video plays from there at once.
        m_lessons.setLessonState(localschool::SampleHome::sampleLessonId(), kLeftAtSeconds, 1);
        servePages();
        return true;
    }

    QUrl loginPageUrl() const { return m_server.url(QStringLiteral("/bench/login.html")); }
    QString lessonLink() const { return m_home.lessonLink(); }
    QUrl homeUrl() const { return QUrl(m_home.homeUrl()); }

    // The next question of that page's hands is answered "go"; the moment it marks, 0 until then.
    void press(const QString &what)
    {
        m_pressed.erase(what);
        m_go[what] = true;
    }
    std::int64_t pressedAt(const QString &what) const
    {
        const auto found = m_pressed.find(what);
        return found == m_pressed.end() ? 0 : found->second;
    }

private:
    static ScriptedReply open(const QByteArray &body)
    {
        return ScriptedReply::text(body).withHeader("Access-Control-Allow-Origin", "*");
    }

    void servePages()
    {
        // The home page as the sample home serves it, hands-free, with these hands instead.
        const QByteArray home
            = withHands(fetch(homeUrl()), m_server.url(QString()), QStringLiteral("play"),
                        QStringLiteral("document.getElementById('play').click();"));
        m_server.route(homeUrl().path().toUtf8(), [home](const RecordedRequest &) {
            return ScriptedReply::text(home).withHeader("Content-Type", "text/html; charset=utf-8");
        });
        const QByteArray login = m_loginPage;
        m_server.route("/bench/login.html", [login](const RecordedRequest &) {
            return ScriptedReply::text(login).withHeader("Content-Type",
                                                         "text/html; charset=utf-8");
        });
        m_server.route("/bench/go", [this](const RecordedRequest &request) {
            const QString what = request.query.queryItemValue(QStringLiteral("what"));
            const bool go = m_go[what];
            m_go[what] = false;
            return open(go ? "go" : "wait");
        });
        m_server.route("/bench/pressed", [this](const RecordedRequest &request) {
            m_pressed[request.query.queryItemValue(QStringLiteral("what"))] = benchfigures::nowNs();
            return open("marked");
        });
    }

    static QByteArray fetch(const QUrl &url)
    {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        waitFor([reply] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    localschool::SchoolServer m_server;
    localschool::SampleSchool m_school;
    std::unique_ptr<localschool::SampleSchoolService> m_content;
    localschool::AppServices m_app { &m_server };
    localschool::SchoolServices m_schools { &m_server };
    localschool::LessonServices m_lessons { &m_server };
    localschool::SampleHome m_home { &m_server, &m_schools, &m_lessons };
    QByteArray m_loginPage;
    std::map<QString, bool> m_go;
    std::map<QString, std::int64_t> m_pressed;
};

} // namespace

namespace {

struct Waits
{
    double login = 0;
    double home = 0;
    double play = 0;
    int emptyFrames = 0;
};

double residentMbOf(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

int journalCount(const QString &journal, const QString &call)
{
    int count = 0;
    for (const outside::JournalEntry &entry : outside::Journal::readFile(journal))
        count += entry.call == call;
    return count;
}

// The runs of our side and of the baselines on the benchmark's screen.
class Runs
{
public:
    Runs(const appwaits::ScreenServer &screen, appwaits::ScreenWatch &watch, School &school,
         const QString &home)
        : m_screen(screen)
        , m_watch(watch)
        , m_school(school)
        , m_home(home)
        , m_blank(watch.latest())
    {
    }

    bool application(Waits *waits)
    {
        QProcess app;
        if (!startApplication(&app, waits) || !logIn(waits))
            return stop(&app, false);
        m_watch.restart();
        m_school.press(QStringLiteral("play"));
        const bool played = waitFor([&] {
            return m_school.pressedAt(QStringLiteral("play")) != 0
                && appwaits::hasVideo(m_watch.latest());
        });
        const std::int64_t pressed = m_school.pressedAt(QStringLiteral("play"));
        waits->play = ms(appwaits::firstVideo(m_watch.frames(), pressed) - pressed);
        return stop(&app, report(played, "the lesson's first frame"));
    }

    bool baselines(Waits *waits)
    {
        QProcess view;
        view.setProcessEnvironment(environment(QDir(m_home).filePath("baseline")));
        view.setStandardOutputFile(QProcess::nullDevice());
        view.setStandardErrorFile(QDir(m_home).filePath("baseline.log"), QIODevice::Append);
        m_watch.restart();
        const std::int64_t started = benchfigures::nowNs();
        view.start(QStringLiteral(KIV_APP_WAITS_VIEW),
                   { m_school.loginPageUrl().toString(), sizeText(kLoginSize) });
        if (!report(painted(started), "the baseline's login page"))
            return stop(&view, false);
        waits->login = ms(appwaits::visuallyComplete(m_watch.frames()) - started);
        m_watch.restart();
        const std::int64_t asked = benchfigures::nowNs();
        view.write(QStringLiteral("%1 %2\n")
                       .arg(m_school.homeUrl().toString(), sizeText(kHomeSize))
                       .toUtf8());
        if (!report(painted(asked), "the baseline's home page"))
            return stop(&view, false);
        const std::vector<appwaits::Frame> frames = m_watch.frames();
        const std::int64_t complete = appwaits::visuallyComplete(frames);
        waits->home = ms(complete - asked);
        waits->emptyFrames = appwaits::emptyFrames(frames, m_blank, asked, complete);
        view.closeWriteChannel();
        stop(&view, true);

        QProcess host;
        host.setProcessEnvironment(environment(m_home));
        host.setStandardOutputFile(QProcess::nullDevice());
        host.setStandardErrorFile(QDir(m_home).filePath("kivhost.log"), QIODevice::Append);
        m_watch.restart();
        const std::int64_t opened = benchfigures::nowNs();
        host.start(QStringLiteral(KIV_KIVHOST),
                   { QStringLiteral("--mode"), QStringLiteral("lesson") });
        const bool played = waitFor([&] { return appwaits::hasVideo(m_watch.latest()); });
        waits->play = ms(appwaits::firstVideo(m_watch.frames(), opened) - opened);
        appwaits::closeTopWindow(m_screen.display(), QStringLiteral("kivhost"));
        if (!played)
            showLog(QStringLiteral("kivhost.log"));
        return stop(&host, report(played, "kivhost's first frame"));
    }

    // The lesson window opened and closed through the application; its resident size after the
    // early and the late cycle.
    bool cycles(double *earlyMb, double *lateMb)
    {
        QProcess app;
        Waits waits;
        if (!startApplication(&app, &waits) || !logIn(&waits))
            return stop(&app, false);
        const QString journal = QDir(m_home).filePath("journal");
        for (int cycle = 1; cycle <= kLateCycles; ++cycle) {
            const int closed = journalCount(journal, QStringLiteral("lesson closed"));
            m_watch.restart();
            m_school.press(QStringLiteral("play"));
            if (!report(waitFor([&] {
                            return m_school.pressedAt(QStringLiteral("play")) != 0
                                && appwaits::hasVideo(m_watch.latest());
                        }),
                        "a cycle's first frame"))
                return stop(&app, false);
            // The lesson window, over the main form of the same title.
            appwaits::closeTopWindow(m_screen.display(), QStringLiteral("VarnukClass"));
            if (!report(waitFor([&] {
                            return journalCount(journal, QStringLiteral("lesson closed")) > closed;
                        }),
                        "a cycle's close"))
                return stop(&app, false);
            if (cycle == kEarlyCycles)
                *earlyMb = residentMbOf(app.processId());
        }
        *lateMb = residentMbOf(app.processId());
        return stop(&app, true);
    }

private:
    QProcessEnvironment environment(const QString &home) const
    {
        QProcessEnvironment environment = localschool::appEnvironment(m_home);
        environment.insert("HOME", home);
        environment.insert("XDG_DATA_HOME", QDir(home).filePath("data"));
        environment.insert("DISPLAY", m_screen.display());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        if (!environment.contains("SDL_AUDIODRIVER"))
            environment.insert("SDL_AUDIODRIVER", "dummy");
        return environment;
    }

    static QString sizeText(const QSize &size)
    {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }

    // The end of a child's output, for a run that failed.
    void showLog(const QString &name) const
    {
        QFile log(QDir(m_home).filePath(name));
        if (log.open(QIODevice::ReadOnly))
            std::printf("%s:\n%s\n", qPrintable(name), log.readAll().right(3000).constData());
    }

    // A wait that ended without what it waited for; the screen as it was then goes to a file.
    bool report(bool ok, const char *what) const
    {
        if (ok)
            return true;
        const QString shot = save(m_watch.latest(), QStringLiteral("app_waits_failed.png"));
        std::printf("no %s within %d ms; the screen then: %s\n", what, kWaitMs, qPrintable(shot));
        return false;
    }

    QString save(const appwaits::Frame &latest, const QString &name) const
    {
        QImage picture(m_watch.width(), m_watch.height(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, latest.pixels[std::size_t(y) * picture.width() + x]);
        }
        const QString shot = QDir::current().filePath(name);
        picture.save(shot);
        return shot;
    }

    // The screen changed since the moment, shows a page and has not changed for a while.
    bool painted(std::int64_t sinceNs, const QString &window = QString())
    {
        return waitFor([&] {
            const appwaits::Frame latest = m_watch.latest();
            return latest.ns > sinceNs && benchfigures::nowNs() - latest.ns > kSettledNs
                && !appwaits::showsNothing(latest, m_blank)
                && (window.isEmpty() || appwaits::windowShown(m_screen.display(), window));
        });
    }

    bool startApplication(QProcess *app, Waits *waits)
    {
        app->setProcessEnvironment(environment(m_home));
        app->setStandardOutputFile(QProcess::nullDevice());
        app->setStandardErrorFile(QDir(m_home).filePath("VarnukClass.log"), QIODevice::Append);
        m_watch.restart();
        const std::int64_t started = benchfigures::nowNs();
        app->start(QStringLiteral(KIV_VARNUKCLASS), QStringList());
        if (!report(painted(started), "login page"))
            return false;
        waits->login = ms(appwaits::visuallyComplete(m_watch.frames()) - started);
        return true;
    }

    bool logIn(Waits *waits)
    {
        m_watch.restart();
        m_school.press(QStringLiteral("login"));
        if (!report(waitFor([&] { return m_school.pressedAt(QStringLiteral("login")) != 0; }),
                    "press of Log in")
            || !report(
                painted(m_school.pressedAt(QStringLiteral("login")), QStringLiteral("VarnukClass")),
                "home page"))
            return false;
        const std::vector<appwaits::Frame> frames = m_watch.frames();
        const std::int64_t pressed = m_school.pressedAt(QStringLiteral("login"));
        const std::int64_t complete = appwaits::visuallyComplete(frames);
        waits->home = ms(complete - pressed);
        waits->emptyFrames = appwaits::emptyFrames(frames, m_blank, pressed, complete);
        return true;
    }

    // Ends the process as the desktop would, and waits for it.
    bool stop(QProcess *process, bool ok) const
    {
        if (process->state() != QProcess::NotRunning)
            ::kill(pid_t(process->processId()), SIGTERM);
        if (!waitFor([process] { return process->state() == QProcess::NotRunning; })) {
            process->kill();
            process->waitForFinished();
            std::printf("%s did not end\n", qPrintable(process->program()));
            return false;
        }
        return ok;
    }

    const appwaits::ScreenServer &m_screen;
    appwaits::ScreenWatch &m_watch;
    School &m_school;
    QString m_home;
    appwaits::Frame m_blank;
};

std::vector<double> column(const std::vector<Waits> &runs, double Waits::*field)
{
    std::vector<double> values;
    for (const Waits &run : runs)
        values.push_back(run.*field);
    return values;
}

bool compare(const char *wait, const std::vector<double> &ours, const std::vector<double> &plain,
             double limit)
{
    const benchfigures::Spread our = benchfigures::spread(ours);
    const benchfigures::Spread baseline = benchfigures::spread(plain);
    const double ratio = our.median / baseline.median;
    std::printf("%s\n  application: %s\n  baseline:    %s\n  ratio %.2f, limit %.2f\n", wait,
                benchfigures::describe(our, "ms", 0).c_str(),
                benchfigures::describe(baseline, "ms", 0).c_str(), ratio, limit);
    return ratio <= limit;
}

} // namespace

// What the lesson window plugin tells of its lesson.
class LessonEvents : public QObject
{
    Q_OBJECT

public:
    QStringList seen;

public slots:
    void take(const QString &event) { seen << event; }
};

// The leak-checked run: the lesson window plugin as the application loads it, its lesson opened
// until it plays and closed, then shut down, then the check.
int leakCheckedCycles(int count)
{
    leakcheck::enterChild();
    // The lesson's web engine refuses to start as root without its sandbox disabled.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The lesson library opens an audio output; a machine without one has SDL's dummy.
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    School school;
    QString error;
    if (!school.start(home.path(), &error)) {
        std::fprintf(stderr, "app_waits_bench --cycles: %s\n", qPrintable(error));
        return 2;
    }
    qputenv("KIVPLAYER_SETTINGS", QDir(home.path()).filePath("kivplayer.ini").toUtf8());
    qputenv("CORVANE_SETTINGS", QDir(home.path()).filePath("corvane.ini").toUtf8());
    QPluginLoader loader(QDir(KIV_LESSONHOST_DIR).filePath(QStringLiteral("fentra_lessonhost")));
    QObject *plugin = loader.instance();
    auto *host = qobject_cast<FentraLessonHost *>(plugin);
    if (!host) {
        std::fprintf(stderr, "app_waits_bench --cycles: %s\n", qPrintable(loader.errorString()));
        return 2;
    }
    LessonEvents events;
    QObject::connect(plugin, SIGNAL(lessonEvent(QString, QStringList)), &events,
                     SLOT(take(QString)));
    int failures = 0;
    for (int cycle = 0; cycle < count; ++cycle) {
        events.seen.clear();
        LessonHostUser user;
        user.userId = int(localschool::AppServices::learnerId());
        user.userName = QString::fromLatin1(localschool::AppServices::learnerAccount());
        if (!host->openLesson(school.lessonLink(), user)
            || !waitFor([&] { return events.seen.contains(QStringLiteral("playing")); })) {
            ++failures;
            break;
        }
        host->closeLesson();
    }
    host->shutdown();
    loader.unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("%d cycles, failures %d\n", count, failures);
    leakcheck::checkNow();
    return failures == 0 ? 0 : 1;
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--cycles") == 0) {
        // The lesson window's pages are web views, which want this before the application.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        return leakCheckedCycles(std::atoi(argv[2]));
    }
    // The timed runs draw on the benchmark's own X server, which does not exist yet.
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    appwaits::ScreenServer screen;
    appwaits::ScreenWatch watch;
    QString error;
    if (!screen.start(&error) || !watch.open(screen.frameBufferFile(), &error)) {
        std::fprintf(stderr, "app_waits_bench: %s\n", qPrintable(error));
        return 2;
    }
    QTemporaryDir home;
    School school;
    if (!school.start(home.path(), &error)) {
        std::fprintf(stderr, "app_waits_bench: %s\n", qPrintable(error));
        return 2;
    }
    const int asked = QCoreApplication::arguments().indexOf(QStringLiteral("--rounds"));
    const int rounds = asked > 0 ? QCoreApplication::arguments().value(asked + 1).toInt() : kRounds;
    Runs runs(screen, watch, school, home.path());
    // An untimed round first: the login package, the courseware and the caches arrive.
    Waits warm;
    if (!runs.baselines(&warm) || !runs.application(&warm))
        return 1;
    std::printf("load before: %s\n", benchfigures::machineLoad().c_str());
    std::vector<Waits> ours, plain;
    for (int round = 1; round <= rounds; ++round) {
        Waits baseline, application;
        if (!runs.baselines(&baseline) || !runs.application(&application))
            return 1;
        plain.push_back(baseline);
        ours.push_back(application);
        std::printf("round %d: login %.0f / %.0f ms, home %.0f / %.0f ms (empty frames %d), "
                    "play %.0f / %.0f ms\n",
                    round, application.login, baseline.login, application.home, baseline.home,
                    application.emptyFrames, application.play, baseline.play);
    }
    double earlyMb = 0, lateMb = 0;
    const bool cycled = runs.cycles(&earlyMb, &lateMb);
    std::printf("load after: %s\n", benchfigures::machineLoad().c_str());

    bool ok = compare("start to the login page painted", column(ours, &Waits::login),
                      column(plain, &Waits::login), kLoginLimit);
    ok = compare("log in to the home page painted", column(ours, &Waits::home),
                 column(plain, &Waits::home), kHomeLimit)
        && ok;
    int empty = 0;
    for (const Waits &run : ours)
        empty += run.emptyFrames;
    std::printf("  frames that showed nothing between the two windows: %d, limit 0\n", empty);
    ok = compare("Play to the lesson's first frame", column(ours, &Waits::play),
                 column(plain, &Waits::play), kPlayLimit)
        && ok && empty == 0;
    const double growth = earlyMb > 0 ? (lateMb - earlyMb) / earlyMb : 1;
    std::printf("lesson window cycles: resident after %d %.1f MiB, after %d %.1f MiB: growth "
                "%.2f %%, limit %.0f %%\n",
                kEarlyCycles, earlyMb, kLateCycles, lateMb, growth * 100, kGrowthLimit * 100);
    const bool leakFree = leakcheck::runChild(kLateCycles, kLeakCheckMs);
    ok = ok && cycled && growth <= kGrowthLimit && leakFree;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

#include "app_waits_bench.moc"

#include "appenvironment.h"
#include "appservices.h"
#include "journal.h"
#include "lessonservices.h"
#include "relaunchlink.h"
#include "samplehome.h"
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"
#include "schoolservices.h"
#include "utilmisc.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

using localschool::AppServices;
using localschool::RecordedRequest;
using localschool::SampleHome;

namespace {

const int kWaitMs = 60000 * KIV_TEST_TIME_SCALE;
const int kHandsMs = 300;
// Where the student left the sample lesson, in seconds: its video is blue until 12 s.
constexpr int kLeftAtSeconds = 7;

// The command line of a process, its arguments apart.
QStringList commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray &argument : file.readAll().split('\0')) {
        if (!argument.isEmpty())
            arguments << QString::fromLocal8Bit(argument);
    }
    return arguments;
}

// The processes of this program whose environment names this home: the instances a test's
// client started by itself.
QList<qint64> instancesIn(const QString &home)
{
    QList<qint64> found;
    const QByteArray marker = "HOME=" + home.toLocal8Bit();
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number
            || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()
                != QFileInfo(KIV_VARNUKCLASS).canonicalFilePath())
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly)
            && environment.readAll().split('\0').contains(marker))
            found << pid;
    }
    return found;
}

// Grabs the screen into the file: whether it shows a patch of the colour, as a video of that
// pure colour plays it.
bool screenShows(const QString &shot, QRgb colour)
{
    if (QProcess::execute(KIV_SCREEN_GRAB, { shot }) != 0)
        return false;
    const QImage picture(shot);
    const auto near = [](int value, int wanted) { return qAbs(value - wanted) < 40; };
    int matching = 0;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            const QColor c = picture.pixelColor(x, y);
            if (near(c.red(), qRed(colour)) && near(c.green(), qGreen(colour))
                && near(c.blue(), qBlue(colour)))
                ++matching;
        }
    }
    return matching > 500;
}

} // namespace

// VarnukClass as a process on the X server against the sample school served here: the login
// page typed in by the page's hands, the school's home page in the front end, the shutdown,
// and relaunches that carry their link in a file, never in the arguments.
class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void logsInAndShowsTheSchool();
    void restartAtShutdownStartsANewInstance();
    void schoolSwitchRelaunchLogsStraightIntoTheSchool();
    void sampleLessonPlays_data();
    void sampleLessonPlays();

private:
    void serve(int loginHandsMs, int playHandsMs);
    void start(const QStringList &arguments);
    QList<outside::JournalEntry> journal() const;
    bool waitForJournal(const QString &call, const QString &argument = QString(), int after = 0);
    int indexOf(const QString &call, const QString &argument = QString()) const;
    QStringList requestPaths() const;
    void terminate();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<localschool::SchoolServer> m_server;
    std::unique_ptr<AppServices> m_app;
    std::unique_ptr<localschool::SchoolServices> m_schools;
    std::unique_ptr<localschool::SampleSchoolService> m_content;
    std::unique_ptr<localschool::LessonServices> m_lessons;
    std::unique_ptr<SampleHome> m_sampleHome;
    localschool::SampleSchool m_school;
    QProcess m_process;
};

void EndToEndTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // This process writes relaunch files where the client reads them.
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home->filePath("data").toLocal8Bit());
}

void EndToEndTest::cleanup()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    for (qint64 pid : instancesIn(m_home->path()))
        ::kill(pid_t(pid), SIGKILL);
    m_sampleHome.reset();
    m_lessons.reset();
    m_content.reset();
    m_schools.reset();
    m_app.reset();
    m_server.reset();
    m_home.reset();
}

void EndToEndTest::serve(int loginHandsMs, int playHandsMs)
{
    m_server = std::make_unique<localschool::SchoolServer>();
    QVERIFY(m_server->listen());
    QString error;
    QVERIFY2(localschool::SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school,
                                             &error),
             qPrintable(error));
    m_content = std::make_unique<localschool::SampleSchoolService>(m_server.get(), m_school);
    m_app = std::make_unique<AppServices>(m_server.get());
    m_schools = std::make_unique<localschool::SchoolServices>(m_server.get());
    m_lessons = std::make_unique<localschool::LessonServices>(m_server.get());
    m_sampleHome = std::make_unique<SampleHome>(m_server.get(), m_schools.get(), m_lessons.get());
    QFile page(KIV_LOGIN_PAGE);
    QVERIFY(page.open(QIODevice::ReadOnly));
    m_app->setLoginPage(SampleHome::loginPage(page.readAll(), loginHandsMs));
    const QString settings = m_home->filePath("VarnukClass.ini");
    QVERIFY2(m_content->publish(&error), qPrintable(error));
    QVERIFY2(m_lessons->publish(KIV_SAMPLE_SCHOOL, &error), qPrintable(error));
    QVERIFY2(m_sampleHome->publish(KIV_SAMPLE_SCHOOL, playHandsMs, &error), qPrintable(error));
    QVERIFY2(m_app->writeAppSettings(settings, &error), qPrintable(error));
    QVERIFY2(m_sampleHome->writeAppSettings(settings, KIV_LESSONHOST_DIR, &error),
             qPrintable(error));
    QVERIFY2(m_content->writeDeploymentSettings(m_home->filePath("kivplayer.ini"), &error),
             qPrintable(error));
    QVERIFY2(m_lessons->writeLessonSettings(m_home->filePath("corvane.ini"), &error),
             qPrintable(error));
    QSettings ini(settings, QSettings::IniFormat);
    ini.setValue("kernel/pollMs", 100);
}

void EndToEndTest::start(const QStringList &arguments)
{
    m_process.setProcessEnvironment(localschool::appEnvironment(m_home->path()));
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(KIV_VARNUKCLASS), arguments);
    QVERIFY(m_process.waitForStarted(kWaitMs));
}

QList<outside::JournalEntry> EndToEndTest::journal() const
{
    return outside::Journal::readFile(m_home->filePath("journal"));
}

int EndToEndTest::indexOf(const QString &call, const QString &argument) const
{
    const QList<outside::JournalEntry> entries = journal();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).call == call
            && (argument.isEmpty() || entries.at(i).arguments.value(0) == argument))
            return i;
    }
    return -1;
}

bool EndToEndTest::waitForJournal(const QString &call, const QString &argument, int after)
{
    const bool seen = QTest::qWaitFor(
        [&] {
            const QList<outside::JournalEntry> entries = journal();
            for (int i = after; i < entries.size(); ++i) {
                if (entries.at(i).call == call
                    && (argument.isEmpty() || entries.at(i).arguments.value(0) == argument))
                    return true;
            }
            return false;
        },
        kWaitMs);
    // What the client did instead.
    if (!seen) {
        for (const outside::JournalEntry &entry : journal())
            qDebug().noquote() << entry.call << entry.arguments.join(' ');
    }
    return seen;
}

QStringList EndToEndTest::requestPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server->requests()) {
        if (request.method != "OPTIONS")
            paths << QString::fromLatin1(request.path);
    }
    return paths;
}

void EndToEndTest::terminate()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // The service here answers what the client still asks on its way out.
    QTRY_VERIFY_WITH_TIMEOUT(m_process.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
}

void EndToEndTest::logsInAndShowsTheSchool()
{
    serve(kHandsMs, -1);
    start({});
    QVERIFY(waitForJournal("IM::showMainFormPage", m_sampleHome->homeUrl()));
    QTRY_VERIFY_WITH_TIMEOUT(requestPaths().contains(QUrl(m_sampleHome->homeUrl()).path()),
                             kWaitMs);
    // The order: the package, the pass sign-in, the exchange, the learner's one school, the
    // kernel's login into it, the front end's page.
    const QStringList paths = requestPaths();
    const QStringList road {
        "/login/package", "/pass/signin",  "/pass/exchange",
        "/school/list",   "/kernel/login", QUrl(m_sampleHome->homeUrl()).path()
    };
    int last = -1;
    for (const QString &path : road) {
        const int at = paths.indexOf(path, last + 1);
        QVERIFY2(at > last, qPrintable(path + "\n" + paths.join('\n')));
        last = at;
    }
    const int login = indexOf("IMessageLogin::login", AppServices::learnerAccount());
    QVERIFY(login >= 0);
    QVERIFY(indexOf("IM::showMainFormPage") > login);
    const QString registry = m_home->filePath("data/varnukclass/shareAccount.ini");
    QVERIFY(QSettings(registry, QSettings::IniFormat).allKeys().size() == 1);

    // The web views keep their stores in the cookie folder while the client runs.
    const QDir cookies(m_home->filePath("data/varnukclass/webstorage"));
    const auto stored = [&cookies] {
        return cookies.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    };
    QVERIFY(!stored().isEmpty());

    terminate();
    QVERIFY(QSettings(registry, QSettings::IniFormat).allKeys().isEmpty());
    QVERIFY2(stored().isEmpty(), qPrintable(stored().join(' ')));
}

void EndToEndTest::restartAtShutdownStartsANewInstance()
{
    serve(kHandsMs, -1);
    start({ m_sampleHome->launchLink() });
    QVERIFY(waitForJournal("IM::showMainFormPage"));
    const int first = journal().size();
    // The service logs the learner out: the client restarts without asking.
    m_app->pushEvent({ { "type", "logout" }, { "reason", 4 } });
    QVERIFY(waitForJournal("Util::Misc::restartApplication"));
    QTRY_VERIFY_WITH_TIMEOUT(m_process.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(m_process.exitCode(), 0);
    QVERIFY(indexOf("Util::Misc::restartApplication") >= first);
    QVERIFY(waitForJournal("Settings::setAppType", QString(), first));
    QList<qint64> instances;
    QTRY_VERIFY_WITH_TIMEOUT(!(instances = instancesIn(m_home->path())).isEmpty(), kWaitMs);
    // The desktop's link was read once by the first instance and is not passed on.
    const QStringList arguments = commandLine(instances.constFirst());
    QCOMPARE(arguments.size(), 1);
    ::kill(pid_t(instances.constFirst()), SIGTERM);
}

void EndToEndTest::schoolSwitchRelaunchLogsStraightIntoTheSchool()
{
    serve(-1, -1);
    m_app->setLoginReply({ { "result", 2 },
                           { "userId", qint64(AppServices::learnerId()) },
                           { "account", QString::fromLatin1(AppServices::learnerAccount()) } });
    RelaunchLink::Fields fields;
    fields.account = AppServices::learnerAccount();
    fields.accessToken = "at-switch&1";
    fields.refreshToken = "rt-switch";
    fields.clubAuth = AppServices::learnerClubAuth();
    fields.schoolJson
        = QJsonDocument(m_schools->item(SampleHome::schoolId())).toJson(QJsonDocument::Compact);
    // As the switch page asks for it: the link goes into an owner-only file for the next start.
    Util::Misc::requestRestartApplication(RelaunchLink::build(fields));
    const QStringList files
        = QDir(m_home->filePath("data/varnukclass")).entryList({ "relaunch-*.link" }, QDir::Files);
    QCOMPARE(files.size(), 1);
    start({ "--relaunch", files.constFirst() });
    // The chosen school's home page shows.
    QVERIFY(waitForJournal("IM::showMainFormPage", m_sampleHome->homeUrl()));
    QVERIFY(indexOf("IMessageLogin::login", AppServices::learnerAccount()) >= 0);
    // No page was typed into: the link logged in.
    QVERIFY(!requestPaths().contains("/pass/signin"));
    for (const QString &argument : commandLine(m_process.processId()))
        QVERIFY2(!argument.contains("switch"), qPrintable(argument));
    // The file is read once and gone.
    QVERIFY(!QFile::exists(m_home->filePath("data/varnukclass/" + files.constFirst())));
    // The window was set up once, by the link's login.
    const QList<outside::JournalEntry> entries = journal();
    QCOMPARE(std::count_if(entries.cbegin(), entries.cend(),
                           [](const outside::JournalEntry &entry) {
                               return entry.call == "ConvenientToast::createConvenientToast";
                           }),
             1);
    terminate();
}

void EndToEndTest::sampleLessonPlays_data()
{
    QTest::addColumn<bool>("byLaunchLink");

    QTest::newRow("Play on the school's page") << false;
    QTest::newRow("the desktop's launch link") << true;
}

void EndToEndTest::sampleLessonPlays()
{
    QFETCH(bool, byLaunchLink);
    serve(kHandsMs, byLaunchLink ? -1 : kHandsMs);
    m_lessons->setLessonState(SampleHome::sampleLessonId(), kLeftAtSeconds, 1);
    start(byLaunchLink ? QStringList { m_sampleHome->launchLink() } : QStringList());
    QVERIFY(waitForJournal("Fentra::loadLessonHost", "loaded"));
    QVERIFY(waitForJournal("lesson playing"));
    // The link traded for a token, the lesson's information, its courseware, its HLS segments.
    const auto segments
        = [this] { return requestPaths().filter(QRegularExpression("\\.ts$")).size(); };
    QTRY_VERIFY_WITH_TIMEOUT(segments() >= 2, kWaitMs);
    const QStringList paths = requestPaths();
    int last = -1;
    // Each matches a whole path.
    for (const QString &step :
         { QStringLiteral("/v1\\.1/access_token/convert/"), QStringLiteral("/v1/lessonplay/play"),
           QStringLiteral("/v5\\.1/courseware_contents/.+"), QStringLiteral(".+\\.ts") }) {
        const int at = paths.indexOf(QRegularExpression(step), last + 1);
        QVERIFY2(at > last, qPrintable(step + "\n" + paths.join('\n')));
        last = at;
    }
    if (byLaunchLink)
        QVERIFY(indexOf("IM::openJumpUrl") >= 0
                && indexOf("IM::openJumpUrl") < indexOf("Fentra::kivPlayer"));

    // The video's colour code is on the screen, inside the lesson window: blue from where the
    // student left the lesson, then green from 12 s on, once the player has played long enough
    // to report progress (a second).
    const QString shot = m_home->filePath("lesson.png");
    QTRY_VERIFY_WITH_TIMEOUT(screenShows(shot, qRgb(0, 0, 255)), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(screenShows(shot, qRgb(0, 255, 0)), kWaitMs);
    const int before = requestPaths().size();
    terminate();
    // Closing the lesson on the way out submitted its progress.
    QVERIFY(requestPaths().mid(before).contains("/v1/lessonplay/progress"));
    QVERIFY(indexOf("lesson progressSubmitted", "0") >= 0);
    QVERIFY(indexOf("lesson closed") > indexOf("lesson playing"));
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"

/*
 * Builds a complete signed-in test environment, then fetches lessons and coursewares through it.
 * start() must succeed first: it publishes the sample data, writes both settings files, loads
 * them, starts the player library and exchanges the class ticket for a token. lessonInfo() and
 * download() then rely on that state. Asynchronous answers are awaited by running the event loop
 * up to a limit, so callers see plain blocking calls.
 */
#include "lessonschool.h"

#include "corvanesettings.h"
#include "globalsettings.h"
#include "lessoninfoparser.h"
#include "sampleschoolservice.h"
#include "serviceenvironment.h"

#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "initialize.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

LessonSchool::LessonSchool() = default;

LessonSchool::~LessonSchool()
{
    // The destructor body runs before the members are destroyed, so the player library shuts down
    // while the server and the home folder still exist.
    kivqplayer::UnInitialize();
    // The deployment settings outlast this object, while the ini file they were loaded from is
    // deleted with home.
    qcorvane::DeploymentSettings::reload(QStringLiteral("/nonexistent"));
}

bool LessonSchool::start(QString *error)
{
    // Both libraries' data folders and the web profile live in the test's own home.
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // Registration by name lets the type travel in queued signals and be recorded by a signal spy.
    qRegisterMetaType<localschool::RecordedRequest>("localschool::RecordedRequest");
    if (!localschool::SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &school, error))
        return false;
    if (!server.listen()) {
        *error = QStringLiteral("the school service does not listen");
        return false;
    }
    content = std::make_unique<localschool::SampleSchoolService>(&server, school);
    const QString playerIni = QDir(home.path()).filePath("kivplayer.ini");
    const QString lessonIni = QDir(home.path()).filePath("corvane.ini");
    // The chain stops at the first step that fails, so *error keeps that step's reason.
    if (!content->publish(error) || !content->writeDeploymentSettings(playerIni, error)
        || !lessons.publish(QStringLiteral(KIV_SAMPLE_SCHOOL), error)
        || !lessons.writeLessonSettings(lessonIni, error))
        return false;
    {
        // The inner scope matters: QSettings writes its changes out when destroyed, so the file is
        // complete before a library reads it. Half of kWaitMs, 5000 ms at a time scale of 1, lets
        // the player's own timeout expire before a test stops waiting at 10000 ms.
        QSettings edited(playerIni, QSettings::IniFormat);
        edited.setValue("content/taskTimeoutMs", kWaitMs / 2);
        edited.setValue("content/requestTimeoutMs", kWaitMs / 2);
    }
    {
        QSettings edited(lessonIni, QSettings::IniFormat);
        edited.setValue("lessonPlayer/networkReturnDelayMs", kNetworkReturnMs);
    }
    // The player library reads its settings once, on first use.
    qputenv("KIVPLAYER_SETTINGS", QFile::encodeName(playerIni));
    qcorvane::DeploymentSettings::reload(lessonIni);
    const qcorvane::ServiceEnvironment environment(QDir(home.path()).filePath("none.ini"));
    // The same environment goes to the global settings and to this client, so both use the same
    // service addresses.
    qcorvane::GlobalSettings::instance()->serviceEnvironment = environment;
    client.urls = environment.urls;
    if (!kivqplayer::Initialize(QString())) {
        *error = QStringLiteral("the player library does not start");
        return false;
    }

    const auto &lessonClass = lessons.schoolClass();
    // first() needs a non-empty list, so the sample class must have at least one lesson.
    firstLessonId = lessonClass.lessons.first().lessonId;
    bool signedIn = false;
    QObject receiver;
    client.getAccessTokenAndClubAuth(
        { lessonClass.classId, firstLessonId, lessonClass.sign, lessonClass.ticket,
          lessonClass.tokenType },
        { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &r) {
             // Only status 0 ends the wait. A refusal leaves the flag false, so it is reported as
             // a failed exchange after the full kWaitMs.
             signedIn = r.status == 0;
         } });
    if (!QTest::qWaitFor([&] { return signedIn; }, kWaitMs)) {
        *error = QStringLiteral("the token exchange failed");
        return false;
    }
    const QString token = lessons.token();
    // Set after the exchange, which is the request that obtains the token, so later calls through
    // this client carry it.
    client.headers = { { "access_token", token },
                       { "Varnuk-Access-Token", token },
                       { "Varnuk-App-Key", qcorvane::DeploymentSettings::appKey() } };
    client.userId = lessonClass.userId;
    user.setTokenCookie({ token,
                          QStringLiteral("club_auth"),
                          lessons.clubAuth(),
                          { lessons.origin().host() },
                          lessonClass.userId,
                          lessonClass.userName });
    return true;
}

qcorvane::LessonInfo LessonSchool::lessonInfo(int lessonId)
{
    // The two ids are filled in beforehand, so a refused or missing answer still returns a record
    // that names its class and lesson.
    qcorvane::LessonInfo info;
    info.classId = lessons.schoolClass().classId;
    info.lessonId = lessonId;
    bool answered = false;
    QObject receiver;
    // The user id comes from the token cookie that start() stores.
    client.getLessonInfo(user.tokenCookie.userId, info.classId, lessonId,
                         { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &r) {
                              if (r.status == 0)
                                  qcorvane::utility::parseLessonInfo(r.data.toObject(), info);
                              // Set for a refusal as well, unlike in start(), so an error answer
                              // ends the wait at once and without the warning, which is for
                              // timeouts.
                              answered = true;
                          } });
    if (!QTest::qWaitFor([&] { return answered; }, kWaitMs))
        qWarning("no lesson information for %d", lessonId);
    return info;
}

bool LessonSchool::download(const QString &coursewareId, QString *error)
{
    // Declared before the downloader that points to it, so it is destroyed after it.
    kivqplayer::CoursewareDownloadManager manager(
        qcorvane::GlobalSettings::rootDir().absolutePath());
    kivqplayer::CoursewareDownloader downloader(&manager);
    QSignalSpy downloaded(&downloader, &kivqplayer::CoursewareDownloader::finished);
    const auto &lessonClass = lessons.schoolClass();
    // The order of the tests matters: first() is read only once wait() has seen a signal, as it
    // must not be called on an empty list. The signal's first argument is the result code, with 0
    // for success. A whole courseware gets three times the usual wait, 30 seconds at a scale of 1.
    if (!downloader.download(lessonClass.tenantId, lessonClass.userSign,
                             QString::number(lessonClass.userId), coursewareId)
        || !downloaded.wait(3 * kWaitMs) || downloaded.first().at(0).toInt() != 0) {
        *error = QStringLiteral("the download of %1 did not end well").arg(coursewareId);
        return false;
    }
    return true;
}

QByteArray LessonSchool::page(const QString &name) const
{
    QFile file(QDir(QStringLiteral(KIV_SAMPLE_SCHOOL)).filePath(QStringLiteral("pages/") + name));
    // A page that cannot be opened gives an empty array, the same as an empty file, so a mistyped
    // name shows up only as missing content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#pragma once

#include "contentservice.h"
#include "corvanesettings.h"
#include "downloadsroot.h"
#include "lessondownloadlist.h"
#include "lessondownloadmanager.h"
#include "lessonservices.h"
#include "requesttransport.h"
#include "resourcefiles.h"
#include "schoolserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// What a test waits for one answer or one download at most.
constexpr int kWaitMs = 10000 * KIV_TEST_TIME_SCALE;
const QByteArray kLessonInfoPath = "/v1/lessonplay/play";

// The local school service as the offline downloads meet it: the sample school's lesson class
// with lessons of the test's own, their coursewares on the content service (one page, one HLS
// playlist of a few segments, a resource list) and their files. Both libraries' deployment
// settings point at it; the lesson requests time out after requestTimeoutMs. Made once per
// test program, before either library reads its settings.
class DownloadsSchool
{
public:
    static constexpr int kClassId = 3101;

    explicit DownloadsSchool(int requestTimeoutMs = 10000)
    {
        qRegisterMetaType<localschool::RecordedRequest>("localschool::RecordedRequest");
        QString error;
        if (!server.listen() || !lessons.publish(QStringLiteral(KIV_SAMPLE_SCHOOL), &error)
            || !lessons.writeLessonSettings(lessonSettingsPath(), &error))
            qFatal("downloads school: %s", qPrintable(error));
        setRequestTimeoutMs(requestTimeoutMs);
        qputenv(qPrintable(qcorvane::DeploymentSettings::environmentVariable()),
                lessonSettingsPath().toLocal8Bit());
        const QByteArray origin = server.url(QString()).toString().toUtf8();
        QFile player(playerSettingsPath());
        if (!player.open(QIODevice::WriteOnly)
            || !player.write("[content]\nrequestTimeoutMs=3000\ntaskTimeoutMs=20000\n[services]\n"
                             "env0\\line0\\coursewareApi="
                             + origin + "\nenv0\\line0\\fileCdn=" + origin + "\n"))
            qFatal("downloads school: no player settings");
        player.close();
        qputenv("KIVPLAYER_SETTINGS", playerSettingsPath().toLocal8Bit());
        content.setCredentials(lessons.schoolClass().tenantId, lessons.schoolClass().userSign);
    }

    // For the lesson requests sent from now on.
    void setRequestTimeoutMs(int ms)
    {
        {
            QSettings settings(lessonSettingsPath(), QSettings::IniFormat);
            settings.setValue("timeouts/serviceMs", ms);
        }
        qcorvane::DeploymentSettings::reload(lessonSettingsPath());
    }

    QString lessonSettingsPath() const { return m_settings.filePath("corvane.ini"); }
    QString playerSettingsPath() const { return m_settings.filePath("kivplayer.ini"); }

    // A lesson of the class and its courseware, changed last at lastModified.
    void addLesson(int lessonId, const QString &coursewareId, const QDateTime &lastModified,
                   int playSeconds = 0)
    {
        localschool::LessonServices::Lesson lesson;
        lesson.lessonId = lessonId;
        lesson.lessonName = QStringLiteral("Lesson %1").arg(lessonId);
        lesson.unitId = 1;
        lesson.unitName = QStringLiteral("Unit one");
        lesson.coursewareId = coursewareId;
        lesson.langs = QStringLiteral("en");
        lesson.playPosition = playSeconds;
        lessons.addLesson(lesson);
        QStringList names;
        QString playlist = QStringLiteral("#EXTM3U\n");
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("media/%1/seg%2.ts").arg(coursewareId).arg(i);
            files.addFile(name, QByteArray(20000 + 5000 * i, char('a' + i)).prepend(name.toUtf8()));
            names << name;
            playlist += QStringLiteral("#EXTINF:2,\n/%1\n").arg(name);
        }
        files.addFile("lists/" + coursewareId + ".txt", files.listOf(names));
        const QJsonObject body {
            { "coursewareId", coursewareId },
            { "content", xml() },
            { "resourceUri",
              QJsonArray { QJsonObject {
                  { "resourceUri",
                    files.baseUrl().toString() + "lists/" + coursewareId + ".txt" } } } },
            { "m3u8s",
              QJsonArray { QJsonObject {
                  { "url", "u" }, { "resourceId", "vid-1" }, { "content", playlist } } } }
        };
        content.addCourseware(
            coursewareId,
            { QJsonDocument(body).toJson(QJsonDocument::Compact), 2, true, lastModified, false });
    }

    // Exchanges the class's ticket for a token, as the facade does before downloads start.
    QString signIn(qcorvane::RequestTransport *transport)
    {
        const auto &lessonClass = lessons.schoolClass();
        qcorvane::AuthInfo auth { lessonClass.classId, lessonClass.lessons.first().lessonId,
                                  lessonClass.sign, lessonClass.ticket, lessonClass.tokenType };
        bool answered = false;
        QObject receiver;
        transport->getAccessTokenAndClubAuth(
            auth, { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &r) {
                       answered = r.status == 0;
                   } });
        if (!QTest::qWaitFor([&] { return answered; }, kWaitMs))
            return QString();
        return lessons.token();
    }

    int userId() const { return lessons.schoolClass().userId; }

    // Requests whose path begins so.
    int requestsTo(const QByteArray &prefix) const
    {
        int count = 0;
        for (const localschool::RecordedRequest &request : server.requests())
            count += request.path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    // One page and one story whose primary medium is the HLS playlist "vid-1".
    static QString xml()
    {
        return QStringLiteral(
            "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
            "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
            "endTime=\"00:06.000\"/></pages></chapter></chapters><primary><res id=\"vid-1\" "
            "extension=\"m3u8\" url=\"index.m3u8\" type=\"media\" startTime=\"00:00.000\" "
            "endTime=\"00:06.000\"/></primary><stories><story id=\"1\" isStart=\"true\" "
            "res=\"vid-1\"><page ref=\"1\" startTime=\"00:00.000\" endTime=\"00:06.000\"/>"
            "</story></stories></courseware></kiv>");
    }

    // When the tests' coursewares were changed last, unless a test says otherwise.
    static QDateTime changedAt() { return QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC); }

    DownloadsRoot root;
    localschool::SchoolServer server;
    localschool::LessonServices lessons { &server };
    localschool::ContentService content { &server, "/v5.1/" };
    localschool::ResourceFiles files { &server, "/" };

private:
    QTemporaryDir m_settings;
};

// One user's model and queue over the school, signed in with the token of the first exchange.
struct UserDownloads
{
    UserDownloads(DownloadsSchool *school, QString *token)
        : model(std::make_unique<qcorvane::LessonDownloadList>())
        , queue(std::make_unique<qcorvane::LessonDownloadManager>())
    {
        model->reload(school->userId());
        if (token->isEmpty())
            *token = school->signIn(queue->transport());
        queue->setToken(school->userId(), *token);
        school->server.clearRequests();
    }

    std::unique_ptr<qcorvane::LessonDownloadList> model;
    std::unique_ptr<qcorvane::LessonDownloadManager> queue;
};

// The tests' lessons from 6001 on; 6005 shares its courseware with 6001.
inline QString sharedCoursewareOf(int lessonId)
{
    return lessonId == 6005 ? QStringLiteral("cw-1") : QStringLiteral("cw-%1").arg(lessonId - 6000);
}

// Lessons of the school's class as the lesson view has just added them.
inline QList<qcorvane::LessonDownload> addedLessons(const QList<int> &lessonIds)
{
    QList<qcorvane::LessonDownload> downloads;
    for (const int id : lessonIds)
        downloads << addedLesson(DownloadsSchool::kClassId, id);
    return downloads;
}

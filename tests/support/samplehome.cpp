/*
 * Publishes the sample school's home page on the local server and builds the addresses and
 * settings a client needs to reach it. publish() fills the page template from the class data and
 * the links, enters the school in the school service and then routes the page at the address that
 * service gives back. The server and both services are held as plain pointers and must outlive
 * this object.
 */
#include "samplehome.h"

#include "appservices.h"
#include "lessonservices.h"
#include "recordedrequest.h"
#include "schoolserver.h"
#include "schoolservices.h"
#include "scriptedreply.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrlQuery>

namespace localschool {

SampleHome::SampleHome(SchoolServer *server, SchoolServices *schools, const LessonServices *lessons)
    : m_server(server)
    , m_schools(schools)
    , m_lessons(lessons)
{
}

bool SampleHome::publish(const QString &schoolRoot, int playDelayMs, QString *error)
{
    QFile file(QDir(schoolRoot).filePath("home.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no home page in %1").arg(schoolRoot);
        return false;
    }
    QString page = QString::fromUtf8(file.readAll());
    const LessonServices::Class &schoolClass = m_lessons->schoolClass();
    QString lessonName;
    // If the class lacks the sample lesson, the name stays empty and the page is still published.
    for (const LessonServices::Lesson &lesson : schoolClass.lessons) {
        if (lesson.lessonId == sampleLessonId())
            lessonName = lesson.lessonName;
    }
    // Names and the launch link are escaped as they go into HTML; the "&" between the link's query
    // items becomes "&amp;".
    page.replace("@LESSON_NAME@", lessonName.toHtmlEscaped())
        .replace("@CLASS_NAME@", schoolClass.className.toHtmlEscaped())
        .replace("@LAUNCH_LINK@", launchLink().toHtmlEscaped())
        .replace("@LESSON_LINK@", lessonLink())
        .replace("@DEMO_PLAY_MS@", QString::number(playDelayMs < 0 ? -1 : playDelayMs));
    // homeUrl() looks the address up in the school's entry, so the school is added before the
    // route is made.
    m_schools->addSchool(
        { schoolId(), QStringLiteral("Sample School"), QStringLiteral("SAMPLE-21"), true, {} });
    m_schools->setJoined({ schoolId() });
    // The route owns a copy of the finished page: later changes to the class or to home.html show
    // only after another publish().
    const QByteArray served = page.toUtf8();
    m_server->route(QUrl(homeUrl()).path().toUtf8(), [served](const RecordedRequest &) {
        return ScriptedReply::text(served).withHeader("Content-Type", "text/html; charset=utf-8");
    });
    return true;
}

QByteArray SampleHome::loginPage(const QByteArray &page, int delayMs)
{
    if (delayMs < 0)
        return page;
    // The script looks every 50 ms until the form exists and is shown, and only then starts the
    // delay. The time thus counts from when a user could begin to type, not from when the page
    // loaded.
    const QByteArray hands
        = QStringLiteral("<script>(function () {\n"
                         "  function ready() {\n"
                         "    var form = document.getElementById('form');\n"
                         "    if (!form || form.hidden) return setTimeout(ready, 50);\n"
                         "    setTimeout(function () {\n"
                         "      document.getElementById('account').value = '%1';\n"
                         "      document.getElementById('password').value = '%2';\n"
                         "      document.getElementById('login').click();\n"
                         "    }, %3);\n"
                         "  }\n"
                         "  ready();\n"
                         "})();</script>\n")
              .arg(QString::fromLatin1(AppServices::learnerAccount()),
                   QString::fromLatin1(AppServices::learnerPassword()))
              .arg(delayMs)
              .toUtf8();
    QByteArray withHands = page;
    // The last closing tag is taken, as the text may also occur earlier, say within a script. A
    // page without one gets the script at its end.
    const int end = withHands.lastIndexOf("</body>");
    withHands.insert(end < 0 ? withHands.size() : end, hands);
    return withHands;
}

QString SampleHome::homeUrl() const
{
    return m_schools->item(schoolId()).value("homepage").toString();
}

QString SampleHome::lessonLink() const
{
    return m_lessons->lessonLink(sampleLessonId());
}

QString SampleHome::launchLink() const
{
    // The kernel's learner has no web user id of its own: the user id stands for it.
    QUrlQuery query(QUrl(lessonLink()).query(QUrl::FullyEncoded));
    QUrlQuery launch;
    launch.addQueryItem("vnuserid", QString::number(AppServices::learnerId()));
    launch.addQueryItem("vnusername", QString::fromLatin1(AppServices::learnerAccount()));
    for (const auto &item : query.queryItems(QUrl::FullyEncoded))
        launch.addQueryItem(item.first, item.second);
    return QStringLiteral("vnclass://activate?") + launch.toString(QUrl::FullyEncoded);
}

bool SampleHome::writeAppSettings(const QString &path, const QString &lessonHostDir,
                                  QString *error) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue("app/type", 16);
    settings.setValue("web/bridgeOrigins", m_server->url(QString()).toString());
    // The centre home page is the school's, also before a school is chosen.
    settings.setValue("urls/centerHome", homeUrl());
    // Without a folder the key is not touched, so a value already in that settings file stays.
    if (!lessonHostDir.isEmpty())
        settings.setValue("app/lessonHostDir", lessonHostDir);
    // QSettings may put off writing; the sync forces it, so that the status tested next covers
    // this write.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace localschool

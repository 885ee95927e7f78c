/*
 * Builds the table of service URLs in two passes. The first joins each built-in path to the origin
 * that the deployment settings give for its service; the second lets an INI file replace single
 * URLs and set the environment number. Without a file the defaults stand and the environment stays
 * 0.
 */
#include "serviceenvironment.h"

#include "corvanesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace qcorvane {

namespace {

// One built-in row of the table. The path holds the tokens that RequestTransport fills by
// position, so their numbering must match the order of the values in the calling method.
struct Entry
{
    const char *key;
    const char *service;
    const char *path;
    bool logData;
};

// The ten services' names in the deployment settings ("services/<name>").
const Entry kEntries[] = {
    { "othersNote_getList", "note", "/v1/note_oem/classes/%1/lessons/%2/all?pageNum=%3", false },
    { "othersNote_mark", "note", "/v1/note_oem/noteId/%1/favorite", false },
    { "myNote_getList", "note", "/v1/note_oem/classes/%1/lessons/%2/my?pageNum=%3", false },
    { "myNote_add", "note", "/v1/note_oem", false },
    { "myNote_delete", "note", "/v1/note_oem/%1", false },
    { "myNote_edit", "note", "/v1/note_oem/%1", false },
    { "image_addImg", "upload", "/v1/file", true },
    { "lesson_getInfo", "lesson", "/v1/lessonplay/play?lessonId=%1&classId=%2&userId=%3", false },
    { "lesson_getList", "lesson", "/v1/lessonplay/navigation?lessonId=%1&classId=%2&userId=%3",
      false },
    { "lesson_saveLearnProgress", "lesson",
      "/v1/lessonplay/progress?lessonId=%1&classId=%2&userId=%3", true },
    { "lesson_learnComplete", "lesson", "/learningRecords/submitStudyInfo", true },
    { "authorization_web", "lesson", "/v1/authorization/oem/ticket?classId=%1&lessonId=%2", false },
    { "getToken", "lesson", "/v1/authorization/oem/access_token", true },
    { "clubAuth_get_refreshToken", "pass", "/v1.1/access_token/convert/", false },
    { "refresh_token", "pass", "/v1.1/refresh_token?refresh_token=%1", false },
    { "refresh_clubAuth", "pass", "/v1.1/clubauth/refresh?club_auth=%1", false },
    { "question_webPage", "classWeb", "/educate/oemquestion?classId=%1&lessonId=%2", false },
    { "data_report", "logReport", "/razor-0.7/web/index.php?/ums/uploadLog", false },
    { "bi_report", "tracking", "/postEvent", false },
    { "check_evaluation", "classWeb", "/webapi/v1/satisfaction/check/menteeEvaluate", false },
    { "evaluate_page", "survey",
      "/satisfaction/evaluation?platform=3&isShowClassInfo=false&lessonType=1&locationId=0&scene=2"
      "&triggerType=0&classId=%1&lessonId=%2",
      false },
    { "class_getConfig", "classWeb", "/webapi/v1/classExtion/homework_answer/%1", false },
    { "vocablist_add", "vocabulary", "/notebookweb/addprogress", false },
    { "class_check_expiration", "lesson", "/v1/class/userBatchClass/expiredInfo", false },
    { "kiv_last_modified", "content", "/v5.1/courseware_contents/", false },
};

} // namespace

QString ServiceEnvironment::defaultIniPath()
{
    // The directory comes from the application object, so a QCoreApplication must exist before
    // this is called, also when it runs as the constructor's default argument.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("urlparam.ini"));
}

ServiceEnvironment::ServiceEnvironment(const QString &iniPath)
{
    for (const Entry &entry : kEntries) {
        const QString origin = DeploymentSettings::serviceOrigin(QLatin1String(entry.service));
        // Origin and path are joined without a separator: the paths begin with a slash, so an
        // origin should not end in one.
        urls.insert(QLatin1String(entry.key),
                    { origin + QLatin1String(entry.path), entry.logData, false });
    }
    if (iniPath.isEmpty() || !QFileInfo(iniPath).isFile())
        return;
    QSettings file(iniPath, QSettings::IniFormat);
    // A missing value keeps the 0 from the class; text that is not a number also gives 0.
    environment = file.value(QStringLiteral("kiv_evn"), environment).toInt();
    // Walks the table, not the file, so unknown names in the file are ignored and no key can be
    // added.
    for (auto it = urls.begin(); it != urls.end(); ++it) {
        const QString url = file.value(it.key()).toString();
        // The value replaces the whole URL, origin included, and must keep the same tokens;
        // logData stays as built in. An empty value leaves the default in place.
        if (!url.isEmpty())
            it->url = url;
    }
}

} // namespace qcorvane

/*
 * Puts the sample school on one HTTP server and writes the settings that point the player at it.
 * publish() first feeds credentials, dictionary and widgets to the member services, then handles
 * each courseware in two steps: the offline resource list comes first, because its URL and total
 * size go into the body given to the content service. Last it installs the server's fallback,
 * which serves files from the made and committed folders if their first path section was gathered
 * on the way. The server must already listen, since the addresses in bodies and settings come from
 * its URL.
 */
#include "sampleschoolservice.h"

#include "mediafolder.h"
#include "schoolserver.h"
#include "serviceenvironments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSettings>

namespace localschool {

namespace {

// The paths the player's service table appends to the origin of each service.
const QByteArray kContentPrefix = "/v5.1/";
const QByteArray kEvaluationPath = "/v1/form/score";
const char kPlaylistName[] = "index.m3u8";
// Far ahead (2100-01-01 in ms): the sample's signs and offline copies never run out.
constexpr qint64 kNeverExpires = 4102444800000;

// An empty result can also be an empty file, so callers tell failure by *error. Success leaves
// *error as it was and does not clear an earlier message.
QByteArray readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read").arg(path);
        return QByteArray();
    }
    return file.readAll();
}

// The segments and key of a playlist, as paths of the school.
QStringList playlistFiles(const SampleSchool &school, const SampleSchool::Playlist &playlist)
{
    // Looks in the made folder alone, with no fall-back to the committed one. The filter leaves
    // out the playlist text, which contentBody() embeds in the courseware body instead. A folder
    // that does not exist gives an empty list and no error here.
    const QDir folder(QDir(school.made).filePath(playlist.folder));
    QStringList files;
    for (const QString &name : folder.entryList({ "*.ts", "*.key" }, QDir::Files, QDir::Name))
        files << playlist.folder + QLatin1Char('/') + name;
    return files;
}

// The first section of a relative path: "media/a.mp4" gives "media", and a path without a slash
// gives itself, which is how publish() can allow the single file "index.html".
QString topFolder(const QString &relative)
{
    return relative.section(QLatin1Char('/'), 0, 0);
}

} // namespace

// Keeps its own copy of the school but only a pointer to the server, which it does not own and
// which must outlive it. Nothing asks for the server's URL yet, so construction may come before
// listening.
SampleSchoolService::SampleSchoolService(SchoolServer *server, const SampleSchool &school)
    : m_server(server)
    , m_school(school)
    , m_content(server, kContentPrefix)
    , m_lists(server, "/")
    , m_dictionary(server, "/", school.keys.dictionaryAppKey, school.keys.dictionaryAppSecret)
    , m_widgets(server, "/")
    , m_evaluation(server, kEvaluationPath)
    , m_pronunciation(server, kContentPrefix)
{
}

QUrl SampleSchoolService::origin() const
{
    return m_server->url(QString());
}

QUrl SampleSchoolService::mediaLinkUrl() const
{
    return m_server->url(QLatin1Char('/') + m_school.mediaLink);
}

// Expects *error to be empty on entry: the loop below tests that string after each step, so an old
// message would count as a failure of the first courseware.
bool SampleSchoolService::publish(QString *error)
{
    const QString school = origin().toString();
    m_content.setCredentials(m_school.keys.tenantId, m_school.keys.userSign);
    m_dictionary.setAccessToken(m_school.keys.accessToken);
    m_pronunciation.setAudioBase(origin().resolved(QUrl(QStringLiteral("tts/"))));
    for (const auto &pair : m_school.dictionaryPairs)
        m_dictionary.addLanguagePair(pair.first, pair.second);
    for (auto it = m_school.dictionaryEntries.begin(); it != m_school.dictionaryEntries.end();
         ++it) {
        // The entries are turned into text so that one replacement reaches "{school}" at whatever
        // depth it stands, then parsed back into an array.
        QByteArray entries = QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact);
        entries.replace("{school}", school.toUtf8());
        m_dictionary.setEntries(it.key(), QJsonDocument::fromJson(entries).array());
    }
    for (auto it = m_school.widgets.cbegin(); it != m_school.widgets.cend(); ++it)
        m_widgets.addWidget(it.key(), school + QLatin1Char('/') + it.value());

    // Only what the school publishes is served: its committed texts (the description with its
    // keys, the plain courseware texts) and the media sources stay unreachable.
    QSet<QString> published { QStringLiteral("index.html"), topFolder(m_school.mediaLink) };
    for (const QString &page : m_school.widgets)
        published << topFolder(page);
    for (const SampleSchool::Playlist &playlist : m_school.playlists)
        published << topFolder(playlist.folder);
    for (const SampleSchool::Courseware &courseware : m_school.coursewares) {
        for (const QString &file : courseware.files)
            published << topFolder(file);
        qint64 listSize = 0;
        // An empty list is valid for a courseware without files, so the message, not the returned
        // bytes, decides whether this failed.
        const QByteArray list = resourceList(courseware, &listSize, error);
        if (!error->isEmpty())
            return false;
        const QUrl listUrl = m_lists.addFile("lists/" + courseware.id + ".txt", list);
        ContentService::Courseware content;
        content.text = contentBody(courseware, listUrl, listSize, error);
        if (!error->isEmpty())
            return false;
        content.parts = courseware.parts;
        content.encrypted = courseware.encrypted;
        content.secondLayer = courseware.secondLayer;
        content.lastModified = courseware.lastModified;
        m_content.addCourseware(courseware.id, content);
    }
    const SchoolServer::Handler made = MediaFolder::handler(m_school.made, "/");
    const SchoolServer::Handler root = MediaFolder::handler(m_school.root, "/");
    // The handler captures copies of both folder handlers and of the set, because it runs long
    // after this function's locals are gone. It is installed last, so a publish that failed above
    // leaves the fallback unset.
    m_server->setFallback([made, root, published](const RecordedRequest &request) {
        // Drops the leading slash and decodes before the lookup, so "/hls%2Fa.ts" is judged by
        // "hls", like "/hls/a.ts". The folder handlers still receive the request as it came.
        const QString relative = QUrl::fromPercentEncoding(request.path.mid(1));
        if (!published.contains(topFolder(relative)))
            return ScriptedReply::text("not found", 404);
        // Only a 404 moves on to the committed folder; another status from the made folder is the
        // final answer.
        const ScriptedReply reply = made(request);
        return reply.status == 404 ? root(request) : reply;
    });
    return true;
}

// "path,size" lines, relative to the file service's base: the courseware's files, then the
// segments and keys of its playlists.
QByteArray SampleSchoolService::resourceList(const SampleSchool::Courseware &courseware,
                                             qint64 *total, QString *error) const
{
    QStringList files = courseware.files;
    for (const QString &id : courseware.playlists)
        files << playlistFiles(m_school, *m_school.playlist(id));
    QByteArray list;
    for (const QString &file : files) {
        const QFileInfo info(m_school.filePath(file));
        if (!info.isFile()) {
            *error = QStringLiteral("%1 lists %2, which is missing").arg(courseware.id, file);
            return QByteArray();
        }
        // A 1000-byte "pics/a.png" gives the line "pics/a.png,1000" and adds 1000 to *total. The
        // caller starts *total at zero, since this only adds.
        list += file.toUtf8() + ',' + QByteArray::number(info.size()) + "\r\n";
        *total += info.size();
    }
    return list;
}

QByteArray SampleSchoolService::contentBody(const SampleSchool::Courseware &courseware,
                                            const QUrl &list, qint64 listSize, QString *error) const
{
    // A failed read here or in the loop does not stop the building; it leaves *error set, and
    // publish() then discards the body.
    const QByteArray xml = readFile(m_school.filePath(courseware.xml), error);
    QJsonArray playlists;
    for (const QString &id : courseware.playlists) {
        const SampleSchool::Playlist &playlist = *m_school.playlist(id);
        const QString path = playlist.folder + QLatin1Char('/') + kPlaylistName;
        const QByteArray text = readFile(m_school.filePath(path), error);
        playlists.append(QJsonObject { { "url", m_server->url(QLatin1Char('/') + path).toString() },
                                       { "resourceId", playlist.resourceId },
                                       { "content", QString::fromUtf8(text) },
                                       { "key", QString::fromLatin1(playlist.key) } });
    }
    // Sent in UTC: 10:30 at two hours ahead becomes 08:30 with a trailing "Z".
    const QString time = courseware.lastModified.toUTC().toString(Qt::ISODate);
    // The courseware id serves as the nonce, so a courseware gets the same sign each time the
    // school is published. Both expiry times are written as decimal strings, not as JSON numbers.
    const QJsonObject sign { { "tenantID", m_school.keys.tenantId },
                             { "userID", m_school.keys.userId },
                             { "userName", m_school.keys.userName },
                             { "scope", "courseware" },
                             { "nonce", courseware.id },
                             { "expired", QString::number(kNeverExpires) },
                             { "offlineExpired", QString::number(kNeverExpires) },
                             { "encrypt", false } };
    const QJsonObject body {
        { "coursewareId", courseware.id },
        { "coursewareType", 0 },
        { "coursewareName", courseware.name },
        { "description", courseware.description },
        { "updateAt", time },
        { "publishAt", time },
        { "publishState", 1 },
        { "version", 1 },
        { "content", QString::fromUtf8(xml) },
        { "m3u8s", playlists },
        { "resourceUri",
          QJsonArray {
              QJsonObject { { "resourceUri", list.toString() }, { "totalSize", listSize } } } },
        { "userSign", sign },
        { "cdnHosts", QJsonArray { origin().toString() } },
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

bool SampleSchoolService::writeDeploymentSettings(const QString &path, QString *error) const
{
    // The file exists, empty and private, before the keys go into it.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    // Closed so that QSettings can open the now empty file by its path.
    file.close();
    const QString school = origin().toString();
    QSettings settings(path, QSettings::IniFormat);
    for (int environment = 0; environment < kivqplayer::ServiceEnvironments::kCount;
         ++environment) {
        // Keys nest by environment and, for three of the services, by line:
        // "services/env0/dictApi" but "services/env0/line1/fileCdn". Each gets the same origin, so
        // whichever environment and line is chosen leads to this server.
        const QString prefix = QStringLiteral("services/env%1/").arg(environment);
        for (const char *entry :
             { "dictApi", "evaluate", "widgetStore", "courseCenterApi", "vocabulary", "dictSite" })
            settings.setValue(prefix + QLatin1String(entry), school);
        for (int line = 0; line < kivqplayer::ServiceEnvironments::kLineCount; ++line) {
            for (const char *entry : { "coursewareApi", "fileCdn", "recordHls" })
                settings.setValue(prefix + QStringLiteral("line%1/").arg(line) + entry, school);
        }
    }
    settings.setValue("dictionary/appKey", m_school.keys.dictionaryAppKey);
    settings.setValue("dictionary/appSecret", m_school.keys.dictionaryAppSecret);
    settings.setValue("demo/schoolUrl", school);
    settings.setValue("demo/tenantId", m_school.keys.tenantId);
    settings.setValue("demo/userSign", m_school.keys.userSign);
    settings.setValue("demo/accessToken", m_school.keys.accessToken);
    settings.setValue("demo/userId", m_school.keys.userId);
    settings.setValue("demo/userName", m_school.keys.userName);
    QStringList ids;
    for (const SampleSchool::Courseware &courseware : m_school.coursewares)
        ids << courseware.id;
    // One space-separated value, so an id must not contain a space itself.
    settings.setValue("demo/coursewareIds", ids.join(QLatin1Char(' ')));
    settings.setValue("demo/mediaLink", mediaLinkUrl().toString());
    // Forces the write now; without it status() could not report a failure to store the values.
    settings.sync();
    // QSettings may replace the file instead of rewriting it, so the owner-only permissions are
    // set again on what now stands at the path.
    if (settings.status() != QSettings::NoError
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    return true;
}

} // namespace localschool

#pragma once

#include "contentservice.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "schoolserver.h"
#include "settingsfile.h"

#include "player.h"
#include "player_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The local school service as a player sees it: a content service on each of the three
// lines of environment 0 and on line 0 of environment 1, a media folder under each line's
// file service, and the deployment settings pointing the player there with short time-outs.
// Made after the server listens, so its port is in the settings; players made later read it.
class SchoolFixture
{
public:
    static constexpr int kTaskTimeoutMs = 2000 * KIV_TEST_TIME_SCALE;
    static constexpr int kFirstMediumTimeoutMs = 2500 * KIV_TEST_TIME_SCALE;
    // The longest time-out set below, and room for the open before it starts: a failure that
    // time-out ends is still seen in a slow build.
    static constexpr int kWaitMs = kFirstMediumTimeoutMs + 3000 * KIV_TEST_TIME_SCALE;
    static constexpr const char *kTenant = "tenant-7";
    static constexpr const char *kSign = "sign-7";

    SchoolFixture()
    {
        if (!server.listen())
            qFatal("the school server does not listen");
        for (int line = 0; line < 3; ++line) {
            lines[line] = std::make_unique<localschool::ContentService>(
                &server, "/line" + QByteArray::number(line) + "/v5.1/");
            lines[line]->setCredentials(kTenant, kSign);
        }
        otherEnvironment = std::make_unique<localschool::ContentService>(&server, "/env1/v5.1/");
        otherEnvironment->setCredentials(kTenant, kSign);
        const auto ms = [](int value) { return QByteArray::number(value * KIV_TEST_TIME_SCALE); };
        QByteArray ini = "[content]\nrequestTimeoutMs=" + ms(1000) + "\ntaskTimeoutMs="
            + QByteArray::number(kTaskTimeoutMs) + "\n[media]\nlinkTimeoutMs=" + ms(1000)
            + "\nfirstMediumTimeoutMs=" + QByteArray::number(kFirstMediumTimeoutMs)
            + "\n[services]\n";
        const QByteArray origin = server.url("/").toString().chopped(1).toUtf8();
        for (int line = 0; line < 3; ++line) {
            const QByteArray key = "env0\\line" + QByteArray::number(line);
            ini += key + "\\coursewareApi=" + origin + "/line" + QByteArray::number(line) + "\n";
            ini += key + "\\fileCdn=" + origin + "/files" + QByteArray::number(line) + "\n";
        }
        ini += "env1\\line0\\coursewareApi=" + origin + "/env1\n";
        m_settings.write(ini);
    }

    // Serves a medium made now under every line's file service, by its name.
    bool addTone(const QString &name, double seconds)
    {
        QString error;
        if (!localschool::MediaFiles::tone(media.filePath(name), 440, seconds, &error)) {
            qWarning() << error;
            return false;
        }
        for (int line = 0; line < 3; ++line) {
            const QByteArray prefix = "/files" + QByteArray::number(line) + "/";
            server.route(prefix + name.toUtf8(),
                         localschool::MediaFolder::handler(media.path(), prefix));
        }
        return true;
    }

    // The content of a courseware as the service sends it and the store keeps it; with a
    // media URL, the first story's medium is that URL.
    static QByteArray contentJson(const QString &id, const QString &xml, const QString &userId,
                                  const QString &mediaUrl = QString())
    {
        QJsonObject body { { "coursewareId", id },
                           { "coursewareName", "Lesson " + id },
                           { "content", xml },
                           { "userSign", QJsonObject { { "userID", userId } } } };
        if (!mediaUrl.isEmpty()) {
            body.insert("m3u8s",
                        QJsonArray { QJsonObject { { "url", mediaUrl },
                                                   { "resourceId", "vid-1" },
                                                   { "content", "" },
                                                   { "key", "" } } });
        }
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

    // Serves the courseware, encrypted in parts; the medium by its name in the file service.
    void serve(const QString &id, const QString &xml, int line = 0, const QString &medium = {})
    {
        localschool::ContentService::Courseware courseware;
        courseware.text = contentJson(
            id, xml, QStringLiteral("u7"),
            medium.isEmpty() ? QString() : server.url("/files0/" + medium).toString());
        courseware.parts = 3;
        courseware.encrypted = true;
        courseware.secondLayer = true;
        lines[line]->addCourseware(id, courseware);
    }

    // Requests whose path begins so.
    int requestsTo(const QByteArray &prefix) const
    {
        int count = 0;
        for (const localschool::RecordedRequest &request : server.requests())
            count += request.path.startsWith(prefix) ? 1 : 0;
        return count;
    }

    QTemporaryDir media;
    QTemporaryDir root;
    localschool::SchoolServer server;
    std::unique_ptr<localschool::ContentService> lines[3];
    std::unique_ptr<localschool::ContentService> otherEnvironment;

private:
    SettingsFile m_settings;
};

// A time of courseware XML, "mm:ss.zzz".
inline QString xmlTime(qint64 ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Courseware XML: stories of the given page counts, every page pageMs long. Story k has id
// k + 1 and pages (k + 1) * 10 + i; elements.value(i) goes into the base layer of each
// story's page i. Every story has a primary medium that is nowhere on disk, so the story
// clock runs on its own timer unless the content names the medium's address.
inline QString coursewareXml(const QList<int> &pagesPerStory, qint64 pageMs,
                             const QStringList &elements = QStringList())
{
    const auto time = &xmlTime;
    QString pages;
    QString stories;
    QString primary;
    for (int k = 0; k < pagesPerStory.size(); ++k) {
        QString refs;
        for (int i = 0; i < pagesPerStory.at(k); ++i) {
            const int id = (k + 1) * 10 + i;
            const QString span = QStringLiteral("startTime=\"%1\" endTime=\"%2\"")
                                     .arg(time(i * pageMs), time((i + 1) * pageMs));
            pages
                += QStringLiteral("<normalPage id=\"%1\" %2 number=\"%3\"><slideLayers><slideLayer "
                                  "id=\"%1\" isBaseLayer=\"true\" visible=\"true\"><elements>%4"
                                  "</elements></slideLayer></slideLayers></normalPage>")
                       .arg(id)
                       .arg(span)
                       .arg(i + 1)
                       .arg(elements.value(i));
            refs += QStringLiteral("<page ref=\"%1\" %2/>").arg(id).arg(span);
        }
        stories
            += QStringLiteral("<story id=\"%1\" res=\"vid-%1\">%2</story>").arg(k + 1).arg(refs);
        primary += QStringLiteral("<res id=\"vid-%1\" extension=\"wav\" url=\"media-%1.wav\" "
                                  "type=\"media\" startTime=\"00:00.000\" endTime=\"%2\"/>")
                       .arg(k + 1)
                       .arg(time(pagesPerStory.at(k) * pageMs));
    }
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" "
               "height=\"720\"/><chapters><chapter><pages>%1</pages></chapter>"
               "</chapters><primary>%2</primary><stories>%3</stories></courseware></kiv>")
        .arg(pages, primary, stories);
}

#pragma once

#include "dictionaryservice.h"
#include "mediafiles.h"
#include "mediafolder.h"
#include "schoolserver.h"
#include "settingsfile.h"

#include "player.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The local dictionary and notebook service as a player sees them: a few entries of our own
// whose pronunciations the server plays from tones made now, the player's service lines and
// the dictionary site pointed at the server, and short time-outs. Players made later read it.
//  "lantern": three entries (ids 101 to 103), the first with a GB and a US pronunciation
//             (in that order in the reply), the second with one without audio;
//  "river":   one entry (id 201).
class DictionaryFixture
{
public:
    static constexpr int kRequestTimeoutMs = 800;
    static constexpr int kWaitMs = 4000;
    static constexpr const char *kAppKey = "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a";
    static constexpr const char *kAppSecret = "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5";
    static constexpr const char *kToken = "notebook-token-9f3";
    static constexpr double kToneSeconds = 0.6;

    // siteBase: the dictionary site's base instead of the server's "/site/".
    explicit DictionaryFixture(const QByteArray &siteBase = QByteArray())
    {
        if (!server.listen())
            qFatal("the school server does not listen");
        dictionary = std::make_unique<localschool::DictionaryService>(&server, "/dict/", kAppKey,
                                                                      kAppSecret);
        for (const char *from : { "en", "de", "es", "jp", "fr", "GE" })
            dictionary->addLanguagePair(QString::fromLatin1(from), QStringLiteral("cn"));
        dictionary->setAccessToken(QString::fromLatin1(kToken));
        for (const char *name : { "gb.wav", "us.wav" }) {
            server.route(QByteArray("/audio/") + name,
                         localschool::MediaFolder::handler(toneFolder(), "/audio/"));
        }
        dictionary->setEntries("lantern", lanternEntries());
        dictionary->setEntries("river", QJsonArray { entry("river", 201) });

        const QByteArray origin = server.url("/").toString().chopped(1).toUtf8();
        QByteArray ini = "[timeouts]\nserviceMs=" + QByteArray::number(kRequestTimeoutMs)
            + "\n[dictionary]\nappKey=" + kAppKey + "\nappSecret=" + kAppSecret
            + "\n[services]\nenv0\\dictApi=" + origin + "/dict\nenv0\\vocabulary=" + origin
            + "/dict\nenv0\\dictSite=" + (siteBase.isEmpty() ? origin + "/site" : siteBase) + "\n";
        // Media and resources of a courseware opened here are asked of this server only.
        for (const char *line : { "line0", "line1", "line2" }) {
            ini += QByteArray("env0\\") + line + "\\fileCdn=" + origin + "/files\n";
            ini += QByteArray("env0\\") + line + "\\coursewareApi=" + origin + "/content\n";
        }
        m_settings.write(ini);
    }

    kivqplayer::Player *makePlayer(QWidget *parent, const QString &token = kToken)
    {
        auto *player = new kivqplayer::Player(m_root.path(), QString(), parent);
        player->setAuthentication(QStringLiteral("tenant-3"), QStringLiteral("sign-3"), token);
        return player;
    }

    QString audioUrl(const QString &name) const { return server.url("/audio/" + name).toString(); }
    // The site's link to path, with path as it stands (percent-encoded).
    QString siteUrl(const QString &path) const
    {
        return server.url("/").toString() + QStringLiteral("site/") + path;
    }

    // Requests to that path, e.g. "/dict/notebookweb/isexistword".
    QList<localschool::RecordedRequest> requestsTo(const QByteArray &path) const
    {
        QList<localschool::RecordedRequest> found;
        for (const localschool::RecordedRequest &request : server.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    static QJsonObject entry(const QString &word, int id, const QJsonArray &pronounces = {},
                             const QJsonArray &speeches = {})
    {
        return QJsonObject { { "queryWord", word },
                             { "wordLegacyId", id },
                             { "pronounces", pronounces },
                             { "partOfSpeeches", speeches } };
    }

    localschool::SchoolServer server;
    std::unique_ptr<localschool::DictionaryService> dictionary;

private:
    // The pronunciations' tones, made once for the process.
    static QString toneFolder()
    {
        static QTemporaryDir folder;
        static const bool made = [] {
            for (const char *name : { "gb.wav", "us.wav" }) {
                QString error;
                if (!localschool::MediaFiles::tone(folder.filePath(name), 660, kToneSeconds,
                                                   &error)) {
                    qWarning() << error;
                    return false;
                }
            }
            return true;
        }();
        if (!made)
            qFatal("no tones");
        return folder.path();
    }

    QJsonArray lanternEntries() const
    {
        const QJsonArray pronounces {
            QJsonObject {
                { "type", 2 }, { "value", "GB-lantern" }, { "audioUrl", audioUrl("gb.wav") } },
            QJsonObject {
                { "type", 1 }, { "value", "US-lantern" }, { "audioUrl", audioUrl("us.wav") } },
        };
        const QJsonArray speeches { QJsonObject {
            { "typeString", "n." },
            { "definitions",
              QJsonArray { QJsonObject { { "value", "a lamp in a case" } },
                           QJsonObject { { "value", "the <b>top</b> of a lighthouse" } } } } } };
        return QJsonArray {
            entry("lantern", 101, pronounces, speeches),
            entry("lanterns", 102,
                  QJsonArray { QJsonObject { { "type", 1 }, { "value", "plural" } } }),
            entry("lanternfish", 103),
        };
    }

    QTemporaryDir m_root;
    SettingsFile m_settings;
};

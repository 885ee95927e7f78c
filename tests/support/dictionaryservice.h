#pragma once

#include "recordedrequest.h"
#include "scriptedreply.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

namespace localschool {

class SchoolServer;

// The dictionary lookup and the vocabulary notebook on one school server.
//  POST <prefix>v10/quick/<from>/<to>, form body "word=<w>", headers "varnuk-appkey" (the app
//       key) and "varnuk-appsign" (upper-case hex MD5 of
//       "FromLang=<from>&ToLang=<to>&Word=<w>&Word_Ext=<secret>") → data {"entries": [...]}.
//  POST <prefix>notebookweb/isexistword and .../addprogress, JSON {"wordId", "word",
//       "fromLang", "toLang", "type"}, header "access_token" → data {"status"}: 1 when the
//       word was in the notebook already. Each accepted token has a notebook of its own.
// A bad key or signature, or an unknown token, is refused with its code and a "message".
class DictionaryService
{
public:
    // Changes the honest reply before it is sent: refusals, stalls, drops.
    using Tamper = std::function<ScriptedReply(const RecordedRequest &, ScriptedReply)>;

    enum Code { BadAppKey = 40301, BadSignature = 40302, BadToken = 40101, BadWord = 40001 };

    DictionaryService(SchoolServer *server, const QByteArray &prefix, const QString &appKey,
                      const QString &appSecret);

    // The dictionary base and the notebook base ("…/notebookweb/").
    QUrl dictionaryUrl() const;
    QUrl notebookUrl() const;
    void addLanguagePair(const QString &from, const QString &to);
    void setEntries(const QString &word, const QJsonArray &entries);
    // The only token accepted from now on.
    void setAccessToken(const QString &token) { m_tokens = { token }; }
    void addAccessToken(const QString &token) { m_tokens.insert(token); }
    void addToNotebook(const QString &token, int wordId) { m_notebooks[token].insert(wordId); }
    bool inNotebook(const QString &token, int wordId) const
    {
        return m_notebooks.value(token).contains(wordId);
    }
    void setTamper(Tamper tamper) { m_tamper = std::move(tamper); }

private:
    ScriptedReply answerLookup(const QString &from, const QString &to,
                               const RecordedRequest &request) const;
    ScriptedReply answerNotebook(bool add, const RecordedRequest &request);
    ScriptedReply tampered(const RecordedRequest &request, const ScriptedReply &honest) const
    {
        return m_tamper ? m_tamper(request, honest) : honest;
    }

    SchoolServer *m_server;
    QByteArray m_prefix;
    QString m_appKey;
    QString m_appSecret;
    QSet<QString> m_tokens;
    QHash<QString, QJsonArray> m_entries;
    QHash<QString, QSet<int>> m_notebooks;
    Tamper m_tamper;
};

} // namespace localschool

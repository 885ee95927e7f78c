/*
 * Answers dictionary lookups and notebook requests on routes of one server. The notebook routes
 * exist from construction, while a lookup route appears only when its language pair is added. Both
 * kinds check the caller first, a lookup by app key and signature and a notebook request by token,
 * and their replies, refusals included, pass through the tamper.
 */
#include "dictionaryservice.h"

#include "schoolserver.h"
#include "serviceanswer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace localschool {

DictionaryService::DictionaryService(SchoolServer *server, const QByteArray &prefix,
                                     const QString &appKey, const QString &appSecret)
    : m_server(server)
    , m_prefix(prefix)
    , m_appKey(appKey)
    , m_appSecret(appSecret)
{
    server->route(prefix + "notebookweb/isexistword", [this](const RecordedRequest &request) {
        return tampered(request, answerNotebook(false, request));
    });
    server->route(prefix + "notebookweb/addprogress", [this](const RecordedRequest &request) {
        return tampered(request, answerNotebook(true, request));
    });
}

ScriptedReply DictionaryService::answerNotebook(bool add, const RecordedRequest &request)
{
    const QString token = QString::fromUtf8(request.header("access_token"));
    if (token.isEmpty() || !m_tokens.contains(token))
        return serviceRefusal(BadToken, "unknown token");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // A missing "type" reads as -1 and is refused like a non-zero one.
    if (!body.value("wordId").isDouble() || body.value("word").toString().isEmpty()
        || body.value("type").toInt(-1) != 0)
        return serviceRefusal(BadWord, "bad word");
    const int id = body.value("wordId").toInt();
    QSet<int> &notebook = m_notebooks[token];
    // Taken before the insertion, so the first addprogress of a word answers 0 and a repeat
    // answers 1.
    const bool known = notebook.contains(id);
    if (add)
        notebook.insert(id);
    return serviceSuccess(QJsonObject { { "status", known ? 1 : 0 } });
}

QUrl DictionaryService::dictionaryUrl() const
{
    return m_server->url(QString::fromLatin1(m_prefix));
}

QUrl DictionaryService::notebookUrl() const
{
    return m_server->url(QString::fromLatin1(m_prefix) + QStringLiteral("notebookweb/"));
}

void DictionaryService::setEntries(const QString &word, const QJsonArray &entries)
{
    m_entries.insert(word, entries);
}

void DictionaryService::addLanguagePair(const QString &from, const QString &to)
{
    const QByteArray path = m_prefix + "v10/quick/" + from.toUtf8() + '/' + to.toUtf8();
    m_server->route(path, [this, from, to](const RecordedRequest &request) {
        return tampered(request, answerLookup(from, to, request));
    });
}

ScriptedReply DictionaryService::answerLookup(const QString &from, const QString &to,
                                              const RecordedRequest &request) const
{
    if (QString::fromUtf8(request.header("varnuk-appkey")) != m_appKey)
        return serviceRefusal(BadAppKey, "unknown app key");
    QByteArray form = request.body;
    // Forms write a space as "+", which QUrlQuery leaves alone. The swap must precede
    // percent-decoding, so that an encoded plus survives: "ice+cream" gives "ice cream", "C%2B%2B"
    // gives "C++".
    form.replace('+', ' ');
    const QString word
        = QUrlQuery(QString::fromUtf8(form)).queryItemValue("word", QUrl::FullyDecoded);
    // The languages come from the route, so a signature made for another pair does not match. The
    // four values are filled in one pass, so a "%1" inside the word stays as it is.
    const QString signedText = QStringLiteral("FromLang=%1&ToLang=%2&Word=%3&Word_Ext=%4")
                                   .arg(from, to, word, m_appSecret);
    const QByteArray expected
        = QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
    // The comparison is exact: the same digest in lower-case hex is refused.
    if (request.header("varnuk-appsign") != expected)
        return serviceRefusal(BadSignature, "bad signature");
    // A word without entries is a success with an empty array, not a refusal.
    return serviceSuccess(QJsonObject { { "entries", m_entries.value(word) } });
}

} // namespace localschool

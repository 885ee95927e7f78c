/*
 * Builds the dictionary and vocabulary requests and passes them to the base transport, which sends
 * them and calls the receiver's slot. setServiceUrls() has to run first, because translate() and
 * sendNotebook() take their base URLs from the stored line. A lookup identifies itself with an app
 * key and a signature, a vocabulary request with the access token from the base settings.
 */
#include "requesttransport.h"

#include "deploymentsettings.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivqplayer {

namespace {

constexpr int kParallel = 5;
const QString kPlaceholderKey = QStringLiteral("00000000000000000000000000000000");

QString appKey()
{
    return kivqbase::DeploymentSettings::text(QStringLiteral("dictionary/appKey"), kPlaceholderKey);
}

QString appSecret()
{
    return kivqbase::DeploymentSettings::text(QStringLiteral("dictionary/appSecret"),
                                              kPlaceholderKey);
}

} // namespace

RequestTransport::RequestTransport(QObject *parent)
    : kivqbase::RequestTransport(kParallel, parent)
{
}

void RequestTransport::setServiceUrls(const ServiceLine &line)
{
    m_line = line;
    // Changes a copy of the current settings, so fields not assigned here, such as the access
    // token, keep their values. The dictionary and vocabulary URLs are not copied over; they are
    // read from m_line.
    kivqbase::ServiceSettings base = settings();
    base.coursewareApiUrl = line.coursewareApiUrl;
    base.resourceUrl = line.fileCdnUrl;
    base.recordHlsUrl = line.recordHlsUrl;
    base.widgetStoreUrl = line.widgetStoreUrl;
    base.widgetAuthUrl = line.courseCenterApiUrl;
    setSettings(base);
}

QString RequestTransport::dictionarySignature(const QString &fromLang, const QString &toLang,
                                              const QString &word)
{
    // The four-argument arg() fills all places in one pass, so a word that contains "%1" is left
    // as it is. For en, zh and cat the text is "FromLang=en&ToLang=zh&Word=cat&Word_Ext=" followed
    // by the secret.
    const QString text = QStringLiteral("FromLang=%1&ToLang=%2&Word=%3&Word_Ext=%4")
                             .arg(fromLang, toLang, word, appSecret());
    return QString::fromLatin1(
               QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

int RequestTransport::translate(const QString &fromLang, const QString &toLang, const QString &word,
                                QObject *receiver, const char *slot)
{
    kivqbase::Request request;
    request.method = kivqbase::Request::Post;
    request.seq = getNextSeq();
    // The pattern supplies the slash after the base URL, so dictApiUrl is expected without one.
    request.url = QStringLiteral("%1/v10/quick/%2/%3").arg(m_line.dictApiUrl, fromLang, toLang);
    request.contentType = QStringLiteral("application/x-www-form-urlencoded");
    // The word goes in raw and the flag below asks the base transport to encode the body. The
    // signature is also made from the raw word, so both must get the same string.
    request.body = QStringLiteral("word=") + word;
    request.percentEncodeBody = true;
    request.headers.insert(QStringLiteral("varnuk-appkey"), appKey());
    request.headers.insert(QStringLiteral("varnuk-appsign"),
                           dictionarySignature(fromLang, toLang, word));
    return sendRequest(request, serviceTimeoutMs(), receiver, slot, 1);
}

int RequestTransport::checkWord(int wordId, const QString &word, const QString &fromLang,
                                const QString &toLang, QObject *receiver, const char *slot)
{
    return sendNotebook(QStringLiteral("isexistword"), wordId, word, fromLang, toLang, receiver,
                        slot);
}

int RequestTransport::addNewWord(int wordId, const QString &word, const QString &fromLang,
                                 const QString &toLang, QObject *receiver, const char *slot)
{
    return sendNotebook(QStringLiteral("addprogress"), wordId, word, fromLang, toLang, receiver,
                        slot);
}

// Shared by checkWord() and addNewWord(), which differ only in the last part of the path.
int RequestTransport::sendNotebook(const QString &path, int wordId, const QString &word,
                                   const QString &fromLang, const QString &toLang,
                                   QObject *receiver, const char *slot)
{
    const QJsonObject body { { "wordId", wordId },
                             { "word", word },
                             { "fromLang", fromLang },
                             { "toLang", toLang },
                             { "type", 0 } };
    kivqbase::Request request;
    request.method = kivqbase::Request::Post;
    request.seq = getNextSeq();
    // Joined without a separator, so vocabularyUrl must bring its own trailing slash, unlike the
    // dictionary URL.
    request.url = m_line.vocabularyUrl + path;
    request.contentType = QStringLiteral("application/json");
    request.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Read from the settings for each request, so a token changed later applies from the next call
    // on.
    request.headers.insert(QStringLiteral("access_token"), settings().accessToken);
    return sendRequest(request, serviceTimeoutMs(), receiver, slot, 1);
}

} // namespace kivqplayer

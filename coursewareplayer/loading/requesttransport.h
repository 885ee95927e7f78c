#pragma once

#include "serviceline.h"

#include "base/requesttransport.h"

namespace kivqplayer {

// The player's HTTP client: the base transport with five parallel requests, the current
// service line wired into its settings, and the dictionary popup's three requests. Each of
// those returns the request's sequence number and delivers its reply once to
// `receiver->slot(kivqbase::Request, kivqbase::Response)`. The dictionary app key and secret
// are deployment settings ("dictionary/appKey", "dictionary/appSecret"); only the signature
// made with the secret leaves the process. GUI thread.
class RequestTransport : public kivqbase::RequestTransport
{
    Q_OBJECT

public:
    explicit RequestTransport(QObject *parent = nullptr);

    // Keeps the line and points the base settings' five service bases at it; the
    // credentials stay.
    void setServiceUrls(const ServiceLine &line);
    const ServiceLine &serviceUrls() const { return m_line; }

    int translate(const QString &fromLang, const QString &toLang, const QString &word,
                  QObject *receiver, const char *slot);
    int checkWord(int wordId, const QString &word, const QString &fromLang, const QString &toLang,
                  QObject *receiver, const char *slot);
    int addNewWord(int wordId, const QString &word, const QString &fromLang, const QString &toLang,
                   QObject *receiver, const char *slot);

    // The signature of a lookup: upper-case hex MD5 over the languages, the word as given and
    // the app secret.
    static QString dictionarySignature(const QString &fromLang, const QString &toLang,
                                       const QString &word);

private:
    int sendNotebook(const QString &path, int wordId, const QString &word, const QString &fromLang,
                     const QString &toLang, QObject *receiver, const char *slot);

    ServiceLine m_line;
};

} // namespace kivqplayer

#pragma once

#include "authinfo.h"
#include "tokencookie.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace qcorvane {

// A lesson link: host "activate", the credentials and the start second in its query.
namespace lessonlink {

bool isLessonLink(const QUrl &link);
// Missing keys and values that are not decimal numbers read as 0 or empty text.
AuthInfo readAuthInfo(const QUrl &link);
int readPlaySecond(const QUrl &link);
// The "url parameters: " log line: the link with no query value, since ticket and sign are in
// it.
void logLink(const QString &link);
// The access-token reply's token, cookie and user into cookie; what the reply lacks or gives
// with another JSON type keeps its value. Domains are appended, each once.
void readTokenReply(const QJsonObject &data, TokenCookie &cookie);

} // namespace lessonlink

} // namespace qcorvane

#pragma once

#include "authinfo.h"
#include "tokencookie.h"

#include <QObject>
#include <QString>

namespace qcorvane {

class RequestTransport;
struct Request;
struct Response;

// Turns a lesson link into its credentials, an access token with the club-auth cookie, the
// user and the class's question switch: the token exchange, then the class configuration.
// Fields are read directly after resolved(0); they carry over from link to link. GUI thread.
class LessonUrlResolver : public QObject
{
    Q_OBJECT

public:
    explicit LessonUrlResolver(RequestTransport *transport, QObject *parent = nullptr);

    // False, with no signal, when a resolution runs or the link's host is not "activate".
    bool resolve(const QString &url);
    // No signal follows; a reply still on its way is ignored.
    void cancel();

    AuthInfo authInfo;
    TokenCookie tokenCookie;
    int lessonPlaySecond = 0;
    bool questionOpen = false;
    int pendingSeq = -1;

signals:
    // 0 and an empty message, or Response::FinishedWithError and the failed token
    // exchange's message.
    void resolved(int error, const QString &message);

private:
    void onToken(const Request &request, const Response &response);
    void onClassConfig(const Request &request, const Response &response);

    RequestTransport *m_transport;
};

} // namespace qcorvane

/*
 * Runs two requests in a chain: resolve reads the link and asks for a token, onToken stores the
 * reply and asks for the class configuration, and onClassConfig reports the end. pendingSeq ties
 * them together: it holds the number of the request awaited, or -1, and an answer with another
 * number is dropped.
 */
#include "lessonurlresolver.h"

#include "lessonlink.h"
#include "logstream.h"
#include "redaction.h"
#include "requesttransport.h"

#include <QJsonObject>
#include <QUrl>

namespace qcorvane {

LessonUrlResolver::LessonUrlResolver(RequestTransport *transport, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
{
}

bool LessonUrlResolver::resolve(const QString &url)
{
    if (pendingSeq != -1)
        return false;
    lessonlink::logLink(url);
    const QUrl link(url);
    if (!lessonlink::isLessonLink(link))
        return false;
    // Set only once the link is accepted, so a refused one leaves the earlier lesson's values in
    // place.
    lessonPlaySecond = lessonlink::readPlaySecond(link);
    authInfo = lessonlink::readAuthInfo(link);
    pendingSeq = m_transport->getAccessTokenAndClubAuth(
        authInfo, ResponseHandler(this, &LessonUrlResolver::onToken));
    return true;
}

void LessonUrlResolver::cancel()
{
    if (pendingSeq != -1) {
        m_transport->cancelRequest(pendingSeq);
        pendingSeq = -1;
    }
    questionOpen = false;
}

void LessonUrlResolver::onToken(const Request &request, const Response &response)
{
    if (request.seq != pendingSeq)
        return;
    // Cleared before the signal, so that a slot may call resolve again at once.
    pendingSeq = -1;
    if (response.status != 0 || !response.data.isObject()) {
        logStream(0).noquote() << "corvane: Failed to get token and club auth" << response.status
                               << kivcommon::redaction::text(response.message);
        emit resolved(Response::FinishedWithError, response.message);
        return;
    }
    lessonlink::readTokenReply(response.data.toObject(), tokenCookie);
    logStream(0).noquote() << "corvane: userId:" << tokenCookie.userId;
    pendingSeq = m_transport->getClassConfig(
        authInfo.classId, ResponseHandler(this, &LessonUrlResolver::onClassConfig));
}

void LessonUrlResolver::onClassConfig(const Request &request, const Response &response)
{
    if (request.seq != pendingSeq)
        return;
    pendingSeq = -1;
    const QJsonObject data = response.data.toObject();
    // A failed configuration request does not fail the resolution: questionOpen keeps its value
    // and resolved(0) still follows.
    if (response.status == 0 && data.contains(QLatin1String("isAnswerQuestionOpen")))
        questionOpen = data.value(QLatin1String("isAnswerQuestionOpen")).toBool();
    emit resolved(0, QString());
}

} // namespace qcorvane

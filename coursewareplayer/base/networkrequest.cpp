/*
 * Builds requests whose redirects and encodings the network layer leaves alone, and checks the
 * replies by size, encoding and redirect target. A GuardedReply hangs on each reply: onMetaData()
 * judges the headers, take() counts the body as the owner collects it, and onFinished() judges a
 * redirect. The owner takes the last bytes on finish, asks redirectTarget() first and then
 * failed() or readGuardedReply(). A breach is kept in m_breach, and the first one stands.
 */
#include "networkrequest_p.h"

#include "deploymentsettings.h"
#include "logstream.h"
#include "redaction.h"

#include <QNetworkReply>

namespace kivqbase {

namespace {

// Enough for a moved service or file; a loop ends quickly.
constexpr int kMaxRedirects = 5;
// What the network layer may hold for a reply that its owner has not taken yet: downloads go
// to disk at the speed of the disk, not of the line.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr qint64 kDefaultReplyBytes = 32 * 1024 * 1024;
// Set on the request and read back from the reply's request when a redirect is judged.
const auto kCarriesCredentials = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

bool isSafeHeaderText(const QByteArray &text)
{
    // A line break in a value would end the header and let the rest pass as another one.
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int defaultPort(const QUrl &url)
{
    // An absent port equals the scheme's own, so https with no port and https with 443 are one
    // origin.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && defaultPort(a) == defaultPort(b);
}

int httpStatusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isNoBodyReply(const QNetworkReply *reply)
{
    const int status = httpStatusOf(reply);
    return reply->operation() == QNetworkAccessManager::HeadOperation || status == 204
        || status == 304;
}

} // namespace

QNetworkRequest makeNetworkRequest(const QString &url, const QMap<QString, QString> &headers,
                                   const QString &contentType, bool withCookies)
{
    QNetworkRequest request { QUrl(url) };
    // Redirects must come back as finished replies, or onFinished() could not judge them.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    bool credentials = withCookies || !request.url().userInfo().isEmpty();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8();
        if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) {
            logStream(3) << "kivplayer: header with a line break dropped:" << it.key();
            continue;
        }
        if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
            continue;
        request.setRawHeader(name, value);
        // Each kept header counts as a credential, whatever its name, which bars a redirect to
        // another origin.
        credentials = true;
    }
    // Set by hand, so that the network layer inflates nothing by itself.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(kCarriesCredentials, credentials);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return request;
}

QString networkErrorText(int error, int httpStatus)
{
    return QStringLiteral("Network error %1, HTTP status %2").arg(error).arg(httpStatus);
}

qint64 replyByteLimit()
{
    return DeploymentSettings::number(QStringLiteral("limits/replyBytes"), kDefaultReplyBytes);
}

// Being the reply's child, the guard is deleted with it. A limit of 0 or less means no limit and
// turns exact off, so a transfer without a known size is checked only against its Content-Length.
GuardedReply::GuardedReply(QNetworkReply *reply, qint64 limit, bool exact, const QUrl &origin,
                           int hops)
    : QObject(reply)
    , m_reply(reply)
    , m_limit(qMax<qint64>(0, limit))
    , m_exact(exact && limit > 0)
    , m_origin(origin.isValid() ? origin : reply->request().url())
    , m_hops(hops)
{
    // The transfer pauses once this much lies unread, so the owner must call take() on each
    // readyRead.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &GuardedReply::onMetaData);
    // Before the owner's own slot: it asks for the verdict.
    connect(reply, &QNetworkReply::finished, this, &GuardedReply::onFinished);
}

// Sizes that a list gave or headers declared are those of the file: only a successful reply
// carries it.
bool GuardedReply::carriesTheFile() const
{
    const int status = httpStatusOf(m_reply);
    return status >= 200 && status <= 299 && !isNoBodyReply(m_reply);
}

void GuardedReply::onMetaData()
{
    if (m_breach != None || isRedirectStatus(httpStatusOf(m_reply)))
        return;
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return refuse(Encoded);
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!declared.isValid() || !carriesTheFile())
        return;
    const qint64 length = declared.toLongLong();
    // With limit 1000, a declared 900 is SizeDiffers when exact and passes otherwise; 1100 is
    // refused either way.
    if (m_exact && length != m_limit)
        return refuse(SizeDiffers);
    if (m_limit > 0 && length > m_limit)
        refuse(TooLarge);
}

bool GuardedReply::take(QByteArray *body)
{
    if (m_breach != None)
        return false;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Catches a body whose length was not declared. With an exact size an error page may be longer
    // than the file, so only a successful reply is held to it.
    if (m_limit > 0 && m_received > m_limit && (!m_exact || carriesTheFile())) {
        refuse(m_exact ? SizeDiffers : TooLarge);
        return false;
    }
    body->append(chunk);
    return true;
}

void GuardedReply::refuse(Breach breach)
{
    if (m_breach != None)
        return;
    // Set before abort(), which emits finished at once: the slots that run inside it must already
    // see the breach.
    m_breach = breach;
    m_reply->abort();
}

void GuardedReply::onFinished()
{
    const QByteArray location = m_reply->rawHeader("Location");
    if (m_breach != None || m_reply->error() != QNetworkReply::NoError
        || !isRedirectStatus(httpStatusOf(m_reply)) || location.isEmpty())
        return;
    // A relative Location is resolved against the hop that sent it, not against the origin.
    const QUrl next = m_reply->url().resolved(QUrl::fromEncoded(location));
    // m_hops counts the redirects already followed: at 4 a fifth is allowed, at 5 a sixth is not.
    if (m_hops >= kMaxRedirects) {
        m_breach = TooManyRedirects;
        return;
    }
    const bool credentials = m_reply->request().attribute(kCarriesCredentials).toBool();
    const bool leavesTls
        = m_origin.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https");
    // Compared with the first URL, so a chain cannot move away step by step. With credentials even
    // http to https on the same host is refused, as the scheme is part of the origin.
    if (!isWebScheme(next.scheme()) || leavesTls || (credentials && !sameOrigin(m_origin, next))) {
        logStream(2) << "kivplayer: redirect refused:"
                     << kivcommon::redaction::url(m_origin.toString()) << "to"
                     << kivcommon::redaction::url(next.toString());
        m_breach = RefusedRedirect;
        return;
    }
    m_redirect = next;
}

// Sizes are compared at the time of the call, so the result holds only after the finished reply's
// last take(); before that a good transfer can read as SizeDiffers.
GuardedReply::Breach GuardedReply::verdict() const
{
    if (m_breach != None || m_reply->error() != QNetworkReply::NoError || !carriesTheFile())
        return m_breach;
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() != m_received)
        return SizeDiffers;
    if (m_exact && m_received != m_limit)
        return SizeDiffers;
    return None;
}

QUrl GuardedReply::redirectTarget() const
{
    return m_redirect;
}

bool GuardedReply::redirectKeepsMethod() const
{
    return httpStatusOf(m_reply) != 303;
}

// A redirect that may be followed also counts as failed by its 3xx status, so ask redirectTarget()
// first.
bool GuardedReply::failed() const
{
    const int status = httpStatusOf(m_reply);
    return verdict() != None || m_reply->error() != QNetworkReply::NoError || status < 200
        || status > 299;
}

// False when the reply broke off or never came, which readGuardedReply() uses to mark it
// repeatable. A refused encoding, a body over the ceiling or a refused redirect counts as whole.
bool GuardedReply::broughtWholeReply() const
{
    switch (verdict()) {
    case None:
        break;
    case SizeDiffers:
        return false;
    default:
        return true;
    }
    if (httpStatusOf(m_reply) <= 0)
        return false;
    // Past the status line only the connection's own errors break a reply off; the others
    // stand for its HTTP status.
    const int error = m_reply->error();
    // A 404 arrives as ContentNotFoundError, outside these ranges, and so counts as a whole reply;
    // a connection closed midway does not.
    const bool connectionFailed
        = (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || (error >= QNetworkReply::ProxyConnectionRefusedError
            && error <= QNetworkReply::ProxyTimeoutError)
        || error == QNetworkReply::ProtocolFailure;
    return !connectionFailed;
}

int GuardedReply::errorCode() const
{
    switch (verdict()) {
    case None:
        // A status outside 2xx that the network layer took for no error, as an unfollowed 3xx.
        return m_reply->error() == QNetworkReply::NoError && failed()
            ? int(QNetworkReply::ProtocolFailure)
            : int(m_reply->error());
    case RefusedRedirect:
        return int(QNetworkReply::InsecureRedirectError);
    case TooManyRedirects:
        return int(QNetworkReply::TooManyRedirectsError);
    case SizeDiffers:
        // Like a transfer cut short, whichever way the size is off.
        return int(QNetworkReply::RemoteHostClosedError);
    case Encoded:
    case TooLarge:
        break;
    }
    return int(QNetworkReply::ProtocolFailure);
}

QString GuardedReply::errorText() const
{
    return networkErrorText(errorCode(), httpStatusOf(m_reply));
}

ReplyReading readGuardedReply(const GuardedReply &guard, const QByteArray &body)
{
    QNetworkReply *reply = guard.reply();
    const int httpStatus = httpStatusOf(reply);
    if (guard.verdict() != GuardedReply::None) {
        ReplyReading reading = readReply(httpStatus, true, QByteArray(), guard.errorText());
        reading.repeatable = !guard.broughtWholeReply();
        return reading;
    }
    const bool transportFailed = reply->error() != QNetworkReply::NoError;
    QString message = guard.errorText();
    if (!transportFailed)
        message = QStringLiteral("HTTP status %1").arg(httpStatus);
    ReplyReading reading
        = readReply(httpStatus, transportFailed, body, message, !isNoBodyReply(reply));
    reading.repeatable = reading.networkError && !guard.broughtWholeReply();
    return reading;
}

void abandonReply(QNetworkReply *reply, QObject *owner)
{
    // Disconnected first, because abort() emits finished at once and would call back into an owner
    // that is letting go.
    QObject::disconnect(reply, nullptr, owner, nullptr);
    reply->abort();
    reply->deleteLater();
}

} // namespace kivqbase

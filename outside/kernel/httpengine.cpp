/*
 * Runs HTTP transfers asynchronously on one network manager. The caller-facing methods turn raw C
 * arguments into an HttpCall, journal it and pass it to send, which files a Transfer under a new
 * handle and lets start check the request and connect the reply's signals. Data arrives through
 * onReadyRead; finish settles the error and the temporary file, and complete delivers the outcome.
 * The table m_transfers is the shared state: a transfer no longer in it is dead, so callbacks look
 * it up by handle first.
 */
#include "httpengine.h"

#include "journal.h"
#include "tcpnodelay.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vnkernel {

namespace {

const QString kLibrary = QStringLiteral("kernel");

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

// Matches by substring in lower case, so it errs towards hiding: Authorization is caught by
// "auth", and X-Design-Id is hidden too because it contains "sign".
bool isSecretHeader(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    for (const char *word : { "token", "auth", "cookie", "key", "sign", "secret", "password" }) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

// A header line as the journal may show it.
QString journaledHeader(const QByteArray &line)
{
    QByteArray name;
    QByteArray value;
    if (!HttpEngine::parseHeaderLine(line, &name, &value))
        return QStringLiteral("(refused header)");
    return QString::fromUtf8(name) + QStringLiteral(": ")
        + (isSecretHeader(name) ? outside::Journal::secret() : QString::fromUtf8(value));
}

qint64 replyLimit(bool toFile)
{
    return toFile ? outside::VarnukSettings::number("limits/downloadBytes", 64ll << 20)
                  : outside::VarnukSettings::number("limits/replyBytes", 8ll << 20);
}

} // namespace

// Owned through m_transfers until finish, cancel or the engine's destructor deletes it. Deletion
// only closes the file, so each of those paths deals with the temporary file itself.
struct HttpEngine::Transfer
{
    unsigned handle = 0;
    HttpCall call;
    Done done;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    std::unique_ptr<QFile> file;
    QTimer idle;
    qint64 limit = 0;
    qint64 received = 0;
};

HttpEngine::HttpEngine(QObject *parent)
    : QObject(parent)
{
    // Replies never store or send cookies of their own: a request carries only the cookie its
    // caller gave it.
    m_network.setCookieJar(nullptr);
}

// Drops pending transfers without a completion. Each reply is disconnected before abort, because
// abort can emit finished and would call back into an engine being torn down.
HttpEngine::~HttpEngine()
{
    const auto transfers = m_transfers;
    m_transfers.clear();
    for (Transfer *transfer : transfers) {
        if (transfer->reply) {
            transfer->reply->disconnect(this);
            transfer->reply->abort();
        }
        if (transfer->file)
            transfer->file->remove();
        delete transfer;
    }
}

// "X-A: b" gives "X-A" and "b". The first colon splits, and the value may be empty. On false the
// outputs stay untouched.
bool HttpEngine::parseHeaderLine(const QByteArray &line, QByteArray *name, QByteArray *value)
{
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    const QByteArray head = line.left(colon).trimmed();
    if (head.isEmpty())
        return false;
    for (char c : head) {
        if (!isTokenChar(c))
            return false;
    }
    // Trimming drops a line break at the end; one left inside the value would begin another
    // header, so it is refused.
    const QByteArray rest = line.mid(colon + 1).trimmed();
    if (rest.contains('\r') || rest.contains('\n') || rest.contains('\0'))
        return false;
    *name = head;
    *value = rest;
    return true;
}

void HttpEngine::addObserver(IHttpKernelObserver *observer)
{
    m_observers.add(observer);
}

void HttpEngine::removeObserver(IHttpKernelObserver *observer)
{
    m_observers.remove(observer);
}

// start refuses a whole request over one malformed line, so a bad global line is dropped here
// instead of failing every later request.
void HttpEngine::addGlobalHeader(const char *line)
{
    const QByteArray text(line ? line : "");
    outside::Journal::record(kLibrary, "IHttpKernel::addGlobalHeader", { journaledHeader(text) });
    QByteArray name;
    QByteArray value;
    if (parseHeaderLine(text, &name, &value))
        m_globalHeaders << text;
}

// Everything is copied into the call, so the caller's arrays need only last until this returns. A
// bad header line is still added, which makes start answer BadRequest.
unsigned HttpEngine::sendFromCaller(const char *what, HttpCall call, const char **headers,
                                    int headerCount, const char *cookie)
{
    QStringList shown { call.url, call.localFile.isEmpty() ? call.uploadFile : call.localFile,
                        QString::number(call.requestId), QString::number(call.kind) };
    for (int i = 0; headers && i < headerCount; ++i) {
        const QByteArray line(headers[i] ? headers[i] : "");
        call.headerLines << line;
        shown << journaledHeader(line);
    }
    call.cookie = cookie ? QByteArray(cookie) : QByteArray();
    if (!call.cookie.isEmpty())
        shown << QStringLiteral("Cookie: ") + outside::Journal::secret();
    outside::Journal::record(kLibrary, QString::fromLatin1(what), shown);
    return send(call);
}

unsigned HttpEngine::get(const char *url, const char *localFile, unsigned requestId, int, int,
                         int kind, const char **headers, int headerCount, const char *cookie)
{
    HttpCall call;
    call.url = QString::fromUtf8(url ? url : "");
    call.localFile = QString::fromUtf8(localFile ? localFile : "");
    call.requestId = requestId;
    call.kind = kind;
    return sendFromCaller("IHttpKernel::get", call, headers, headerCount, cookie);
}

unsigned HttpEngine::post(const char *url, const char *body, int bodyLength, unsigned requestId,
                          int, int, int kind, const char **headers, int headerCount,
                          const char *cookie)
{
    HttpCall call;
    call.method = "POST";
    call.url = QString::fromUtf8(url ? url : "");
    // A negative length takes the body up to its NUL; otherwise exactly bodyLength bytes are
    // copied, NULs included.
    if (body)
        call.body = bodyLength < 0 ? QByteArray(body) : QByteArray(body, bodyLength);
    call.requestId = requestId;
    call.kind = kind;
    return sendFromCaller("IHttpKernel::post", call, headers, headerCount, cookie);
}

unsigned HttpEngine::uploadFile(const char *url, const char *localFile, unsigned requestId, int,
                                int, int kind, const char **headers, int headerCount,
                                const char *cookie)
{
    HttpCall call;
    call.method = "POST";
    call.url = QString::fromUtf8(url ? url : "");
    call.uploadFile = QString::fromUtf8(localFile ? localFile : "");
    call.requestId = requestId;
    call.kind = kind;
    return sendFromCaller("IHttpKernel::uploadFile", call, headers, headerCount, cookie);
}

// Taking the transfer out of the table makes a second cancel do nothing; disconnecting before
// abort keeps the finished signal from reaching finish.
void HttpEngine::cancel(unsigned handle)
{
    outside::Journal::record(kLibrary, "IHttpKernel::cancel", { QString::number(handle) });
    Transfer *transfer = m_transfers.take(handle);
    if (!transfer)
        return;
    if (transfer->reply) {
        transfer->reply->disconnect(this);
        transfer->reply->abort();
        transfer->reply->deleteLater();
    }
    if (transfer->file)
        transfer->file->remove();
    delete transfer;
}

// Returns a handle even when start refuses the request; the refusal arrives later as a completion.
unsigned HttpEngine::send(const HttpCall &call, Done done)
{
    auto *transfer = new Transfer;
    transfer->handle = m_nextHandle++;
    // After 4,294,967,295 the counter wraps to 0, which is not a valid handle, so it moves on to
    // 1.
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    transfer->call = call;
    transfer->done = std::move(done);
    transfer->limit = replyLimit(!call.localFile.isEmpty());
    m_transfers.insert(transfer->handle, transfer);
    const unsigned handle = transfer->handle;
    const int refused = start(transfer);
    if (refused != NoError) {
        // Completions never run inside the causing call.
        QMetaObject::invokeMethod(
            this,
            [this, handle, refused] {
                // Looked up again because cancel may have deleted the transfer before this queued
                // call runs.
                if (Transfer *failed = m_transfers.value(handle))
                    finish(failed, refused);
            },
            Qt::QueuedConnection);
    }
    return handle;
}

int HttpEngine::start(Transfer *transfer)
{
    const HttpCall &call = transfer->call;
    const QUrl url(call.url, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")
        || url.host().isEmpty())
        return BadRequest;
    QNetworkRequest request(url);
    // Same origin means scheme, host and port: a redirect that changes one of them is not
    // followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // setRawHeader replaces an earlier value, so a call's "Accept: b" wins over a global "Accept:
    // a". The cookie, set later, likewise wins over a "Cookie" line.
    for (const QByteArray &line : m_globalHeaders + call.headerLines) {
        QByteArray name;
        QByteArray value;
        if (!parseHeaderLine(line, &name, &value))
            return BadRequest;
        request.setRawHeader(name, value);
    }
    if (!call.cookie.isEmpty()) {
        if (call.cookie.contains('\r') || call.cookie.contains('\n') || call.cookie.contains('\0'))
            return BadRequest;
        request.setRawHeader("Cookie", call.cookie);
    }
    if (!call.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType);

    // Data goes to a .tmp file so that the target keeps its old content until finish has a whole
    // reply.
    if (!call.localFile.isEmpty()) {
        transfer->file = std::make_unique<QFile>(call.localFile + QStringLiteral(".tmp"));
        if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // With no file object, finish leaves alone a path this transfer could not open.
            transfer->file.reset();
            return FileError;
        }
    }

    QNetworkReply *reply = nullptr;
    if (!call.uploadFile.isEmpty()) {
        // The form will own the source and the reply the form, so deleting the reply frees all
        // three. Until setParent the source has no owner, hence the manual delete.
        auto *source = new QFile(call.uploadFile);
        if (!source->open(QIODevice::ReadOnly)) {
            delete source;
            return FileError;
        }
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // A quote would end the quoted filename early, so a"b.png is sent as ab.png.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                           .arg(QFileInfo(call.uploadFile).fileName().remove('"')));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBodyDevice(source);
        source->setParent(form);
        form->append(part);
        reply = m_network.post(request, form);
        form->setParent(reply);
    } else if (call.method == "POST") {
        reply = m_network.post(request, call.body);
    } else {
        reply = m_network.get(request);
    }
    transfer->reply = reply;

    transfer->idle.setSingleShot(true);
    transfer->idle.setInterval(int(outside::VarnukSettings::number("limits/idleMs", 20000)));
    const unsigned handle = transfer->handle;
    // Gives null once the transfer is finished or cancelled; a captured Transfer pointer could
    // dangle by then.
    auto alive = [this, handle] { return m_transfers.value(handle); };
    connect(&transfer->idle, &QTimer::timeout, this, [this, alive] {
        if (Transfer *stalled = alive())
            finish(stalled, IdleTimeout);
    });
    auto touch = [alive] {
        if (Transfer *moving = alive())
            moving->idle.start();
    };
    connect(reply, &QNetworkReply::uploadProgress, this, touch);
    if (call.method == "POST")
        kivcommon::sendWithoutDelay(reply);
    // Stops an oversized reply early: 9 MiB declared against a limit of 8 MiB ends here. Without a
    // declared length, the count in onReadyRead decides.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, alive] {
        Transfer *t = alive();
        if (!t)
            return;
        bool declared = false;
        const qint64 length
            = t->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
        if (declared && length > t->limit)
            finish(t, TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, alive] {
        if (Transfer *t = alive())
            onReadyRead(t);
    });
    // Draining the last bytes may itself finish and delete the transfer, hence the second lookup.
    // NoError here only says that the reply ended; finish works out the real result.
    connect(reply, &QNetworkReply::finished, this, [this, alive] {
        if (Transfer *t = alive()) {
            onReadyRead(t);
            if (alive())
                finish(t, NoError);
        }
    });
    transfer->idle.start();
    return NoError;
}

void HttpEngine::onReadyRead(Transfer *transfer)
{
    transfer->idle.start();
    // Asking for one byte past the allowance exposes an overrun. With a limit of 10 and 8 received
    // it reads up to 3: two more bytes fit, a third makes 11 and gives TooLarge.
    const QByteArray chunk = transfer->reply->read(transfer->limit - transfer->received + 1);
    transfer->received += chunk.size();
    if (transfer->received > transfer->limit)
        return finish(transfer, TooLarge);
    if (transfer->file) {
        if (transfer->file->write(chunk) != chunk.size())
            return finish(transfer, FileError);
    } else {
        transfer->body += chunk;
    }
}

// Only an error of NoError is checked further against the reply; other codes stand. The transfer
// is deleted before this returns.
void HttpEngine::finish(Transfer *transfer, int error)
{
    m_transfers.remove(transfer->handle);
    transfer->idle.stop();
    HttpCompletion completion;
    completion.handle = transfer->handle;
    completion.requestId = transfer->call.requestId;
    QNetworkReply *reply = transfer->reply;
    if (reply) {
        reply->disconnect(this);
        completion.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error == NoError) {
            bool declared = false;
            const qint64 length
                = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
            // A 404 becomes HttpStatusError; a failed connection has status 0 and one lost after a
            // 200 keeps 200, so both become NetworkError. Receiving 90 bytes of a declared 100 is
            // Truncated.
            if (reply->error() != QNetworkReply::NoError)
                error = completion.httpStatus >= 300 ? HttpStatusError : NetworkError;
            else if (completion.httpStatus < 200 || completion.httpStatus > 299)
                error = HttpStatusError;
            else if (declared && length != transfer->received)
                error = Truncated;
        }
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
    if (transfer->file) {
        transfer->file->close();
        const QString target = transfer->call.localFile;
        if (error == NoError) {
            // QFile::rename does not overwrite, so the old target goes first. After a failed
            // rename the next check removes the temporary file.
            QFile::remove(target);
            if (transfer->file->rename(target))
                completion.localFile = target;
            else
                error = FileError;
        }
        if (error != NoError)
            transfer->file->remove();
    }
    completion.error = error;
    // After an error the body still holds what was kept, such as the text of a 404 page.
    completion.body = transfer->file ? QByteArray() : transfer->body;
    if (error != NoError) {
        VN_TRACE(4, 1, 0, "http %s failed: error %d, status %d", qUtf8Printable(transfer->call.url),
                 error, completion.httpStatus);
    }
    const Done done = transfer->done;
    delete transfer;
    complete(completion, done);
}

// The outcome goes either to the call's own done or to the journal and the observers, not to both.
void HttpEngine::complete(const HttpCompletion &completion, const Done &done)
{
    if (done) {
        QMetaObject::invokeMethod(
            this, [done, completion] { done(completion); }, Qt::QueuedConnection);
        return;
    }
    outside::Journal::record(
        kLibrary, "OnHttpComplete",
        { QString::number(completion.handle), QString::number(completion.error),
          QString::number(completion.requestId), QString::number(completion.httpStatus) });
    m_observers.notify(this, [completion](IHttpKernelObserver *observer) {
        const QByteArray file = completion.localFile.toUtf8();
        observer->OnHttpComplete(completion.handle, completion.error, completion.requestId,
                                 completion.httpStatus, completion.body.constData(),
                                 completion.body.size(),
                                 completion.localFile.isEmpty() ? nullptr : file.constData());
    });
}

} // namespace vnkernel

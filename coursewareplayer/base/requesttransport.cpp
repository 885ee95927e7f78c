/*
 * Turns service calls into queued HTTP requests. The service methods build a Request and hand it
 * to sendRequest, which numbers it, fills in the default headers, picks a queue and adds a
 * RequestTask that knows the receiver and slot. That number is the request's handle from then on:
 * cancelRequest looks it up in the queues, and the receiver's destruction takes the same route.
 * The tasks share one access manager, which must outlive the queues. Settings have to be in place
 * before a service call, since the address is put together when the request is built.
 */
#include "requesttransport.h"

#include "deploymentsettings.h"
#include "requesttask_p.h"
#include "taskmanager.h"
#include "utility.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

#include <atomic>
#include <climits>

namespace kivqbase {

namespace {

constexpr int kMaxParallel = 10;
constexpr int kOneQueueLimit = 5;
constexpr int kDefaultServiceTimeoutMs = 20000;
const char kJson[] = "application/json";

// HTTP header names ignore case but the map's keys do not, so a plain lookup of "X-Tenant-Id"
// would miss "x-tenant-id"; hence the scan.
bool hasHeader(const QMap<QString, QString> &headers, const QString &name)
{
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Escapes everything but letters, digits and "-._~", so "a b/c" becomes "a%20b%2Fc". The result is
// pure ASCII, which makes the Latin-1 conversion lossless.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

RequestTransport::RequestTransport(int parallelCount, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // A queued call to a slot copies its arguments by registered type, so both must be known
    // before the first reply is posted.
    qRegisterMetaType<kivqbase::Request>();
    qRegisterMetaType<kivqbase::Response>();
    // Clamped to 1..10: 0 gives one queue of 1, and 50 gives two queues of 5.
    const int count = qBound(1, parallelCount, kMaxParallel);
    if (count <= kOneQueueLimit) {
        m_queues.append(new TaskManager(count, this));
    } else {
        m_queues.append(new TaskManager(count / 2, this));
        // Takes the remainder, so the two limits add up to the count: 7 gives 3 and 4.
        m_queues.append(new TaskManager(count - count / 2, this));
    }
}

// sendRequest makes each task a child of its queue, so deleting a queue deletes its requests with
// it. Left to QObject, the children would go in order of creation, the access manager first.
RequestTransport::~RequestTransport()
{
    // The queues' requests hold replies of the access manager: end them first.
    qDeleteAll(m_queues);
    m_queues.clear();
}

// Leaves the default headers as they are; those change through setAuthentication.
void RequestTransport::setSettings(const ServiceSettings &settings)
{
    m_settings = settings;
}

void RequestTransport::setAuthentication(const QString &tenantId, const QString &userSign,
                                         const QString &accessToken)
{
    m_settings.tenantId = tenantId;
    m_settings.userSign = userSign;
    m_settings.accessToken = accessToken;
    setDefaultHeader(QStringLiteral("X-Tenant-Id"), tenantId);
    setDefaultHeader(QStringLiteral("X-User-Sign"), userSign);
}

void RequestTransport::setDefaultHeader(const QString &name, const QString &value)
{
    if (value.isEmpty())
        m_defaultHeaders.remove(name);
    else
        m_defaultHeaders.insert(name, value);
}

int RequestTransport::getNextSeq()
{
    static std::atomic<int> s_seq { 0 };
    // Incrementing first makes 1 the first number, which leaves 0 free to mean "not numbered yet"
    // in sendRequest.
    return ++s_seq;
}

int RequestTransport::serviceTimeoutMs()
{
    // Bounded as a 64-bit number before the cast, so a huge setting becomes INT_MAX instead of
    // wrapping, and 0 or less becomes 1 ms.
    return int(qBound<qint64>(
        1,
        DeploymentSettings::number(QStringLiteral("timeouts/serviceMs"), kDefaultServiceTimeoutMs),
        INT_MAX));
}

int RequestTransport::sendRequest(Request request, int timeoutMs, QObject *receiver,
                                  const char *slot, int retryCount)
{
    if (request.seq <= 0)
        request.seq = getNextSeq();
    // A header the request already carries wins over the default, whatever its case.
    for (auto it = m_defaultHeaders.constBegin(); it != m_defaultHeaders.constEnd(); ++it) {
        if (!hasHeader(request.headers, it.key()))
            request.headers.insert(it.key(), it.value());
    }
    request.url = utility::formatUrl(request.url);

    // The strict comparison keeps the first queue on a tie; with counts 3 and 2 the second is
    // taken.
    TaskManager *queue = m_queues.first();
    for (TaskManager *other : qAsConst(m_queues)) {
        if (other->count() < queue->count())
            queue = other;
    }
    auto *task = new RequestTask(m_manager, request, timeoutMs, retryCount, receiver, slot, queue);
    if (receiver) {
        const int seq = request.seq;
        // The task is the connection's context, so the connection ends with the task and a
        // long-lived receiver does not collect old ones. It is made before addTask, so a request
        // still waiting is covered too.
        connect(receiver, &QObject::destroyed, task, [this, seq] { cancelRequest(seq); });
    }
    queue->addTask(task);
    return request.seq;
}

bool RequestTransport::cancelRequest(int seq)
{
    for (TaskManager *queue : qAsConst(m_queues)) {
        if (queue->terminateTask(seq))
            return true;
    }
    return false;
}

int RequestTransport::getPlayerCourseware(const QString &coursewareId, const QString &key, int part,
                                          const QString &tenantId, const QString &userSign,
                                          QObject *receiver, const char *slot)
{
    return sendRequest(playerCoursewareRequest(coursewareId, key, part, tenantId, userSign),
                       serviceTimeoutMs(), receiver, slot, 1);
}

// The two-argument arg() fills both places in one pass, so an escape such as "%2F" in the encoded
// id is not mistaken for a placeholder. The query is appended afterwards for the same reason.
Request RequestTransport::playerCoursewareRequest(const QString &coursewareId, const QString &key,
                                                  int part, const QString &tenantId,
                                                  const QString &userSign) const
{
    QString query = QStringLiteral("key=") + encoded(key);
    // A part of 0 or less means no part, and the parameter is left out.
    if (part > 0)
        query += QStringLiteral("&part=%1").arg(part);
    Request request;
    request.method = Request::Get;
    // The id is outside input: one encoded path segment, never a path of its own.
    request.url = QStringLiteral("%1courseware_contents/%2")
                      .arg(m_settings.coursewareApiUrl, encoded(coursewareId))
        + QStringLiteral("?") + query;
    request.contentType = QString::fromLatin1(kJson);
    // An id given here takes precedence over the default header in sendRequest; an empty one
    // leaves room for the default.
    if (!tenantId.isEmpty())
        request.headers.insert(QStringLiteral("X-Tenant-Id"), tenantId);
    if (!userSign.isEmpty())
        request.headers.insert(QStringLiteral("X-User-Sign"), userSign);
    return request;
}

int RequestTransport::getPlayerCourseware(const QString &coursewareId, const QString &key, int part,
                                          QObject *receiver, const char *slot)
{
    return getPlayerCourseware(coursewareId, key, part, QString(), QString(), receiver, slot);
}

int RequestTransport::getPronunciations(const QList<OralPronunciation> &items, QObject *receiver,
                                        const char *slot)
{
    // An empty list is still sent, as "[]".
    QJsonArray body;
    for (const OralPronunciation &item : items) {
        body.append(QJsonObject { { QStringLiteral("key"), item.key },
                                  { QStringLiteral("text"), item.text },
                                  { QStringLiteral("lang"), item.language } });
    }
    Request request;
    request.method = Request::Post;
    request.url = m_settings.coursewareApiUrl + QStringLiteral("tts");
    request.contentType = QString::fromLatin1(kJson);
    request.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    return sendRequest(request, serviceTimeoutMs(), receiver, slot, 1);
}

int RequestTransport::widgetEntryPage(const QString &widgetKey, QObject *receiver, const char *slot)
{
    return sendRequest(widgetEntryPageRequest(widgetKey), serviceTimeoutMs(), receiver, slot, 1);
}

Request RequestTransport::widgetEntryPageRequest(const QString &widgetKey) const
{
    Request request;
    request.method = Request::Get;
    // Encoding keeps a "&" or "=" in the key from starting another parameter.
    request.url = m_settings.widgetStoreUrl + QStringLiteral("v1/instance/entry_page?widgetKey=")
        + encoded(widgetKey);
    request.contentType = QString::fromLatin1(kJson);
    return request;
}

} // namespace kivqbase

// The reports of the lesson service client: BI events and batched log lines.
#include "corvanesettings.h"
#include "requestqueue.h"
#include "requesttask.h"
#include "requesttransport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qcorvane {

namespace {

// Applies to each report task that queueReport makes, so a tracker that hangs holds its place in
// the queue for ten seconds at most.
constexpr int kReportTimeoutMs = 10000;
// Ten lines wait; the eleventh sends them all.
constexpr int kBatchSize = 11;
// Reports waiting behind a tracker that does not answer; beyond this the oldest is dropped,
// as a failed one would be.
constexpr int kMaxWaitingReports = 64;

// Builds the members that BI events and log lines share; the callers add the event's own. Both
// time members come from the one now: "time" is its wall-clock text and "timestamp" its seconds
// since 1970 in UTC. In a zone eight hours ahead of UTC, timestamp 0 pairs with 1970-01-01
// 08:00:00.
QJsonObject eventObject(const RequestTransport &client, const QDateTime &now)
{
    return { { "appkey", DeploymentSettings::reportAppKey() },
             { "deviceid", client.deviceId },
             { "session_id", client.sessionId },
             { "userid", client.userId },
             { "platform", "MAC" },
             { "time", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
             { "timestamp", QString::number(now.toSecsSinceEpoch()) },
             { "version", "1.0.0.8" } };
}

// HTTP header names ignore case, so the match does too: "ACCESS_TOKEN" counts as a token header.
bool isTokenHeader(const QString &name)
{
    return name.compare(QLatin1String("access_token"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Varnuk-Access-Token"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Unlike log lines, a BI event is not batched: each call queues one report. eventJson goes in as a
// string value, so its quotes are escaped and it is not nested as an object.
void RequestTransport::sendBIReport(int eventType, const QString &eventId, const QString &eventJson)
{
    QJsonObject event = eventObject(*this, QDateTime::currentDateTime());
    event.insert("event_identifier", eventId);
    event.insert("event_json", eventJson);
    event.insert("event_type", QString::number(eventType));
    event.insert("acc", 1);
    queueReport(QStringLiteral("bi_report"), QJsonDocument(event).toJson(QJsonDocument::Compact));
}

// Only emits the signal and stores nothing; without a connected slot the line is lost.
void RequestTransport::sendLogReport(const QString &eventType, const QString &eventId,
                                     const QString &text, int acc)
{
    emit logReportRequested(eventType, eventId, text, acc);
}

void RequestTransport::addLogReport(const QString &eventType, const QString &eventId,
                                    const QString &text, int acc)
{
    m_logReports.append({ eventType, eventId, text, acc });
    if (m_logReports.size() >= kBatchSize)
        batchSendLogReports();
}

void RequestTransport::batchSendLogReports()
{
    if (m_logReports.isEmpty())
        return;
    // The list is emptied before the batch is built, so a line added later starts a new batch and
    // none is sent twice.
    const QList<LogReport> entries = std::exchange(m_logReports, {});
    // Read once for the batch: its lines all carry the time of sending, not the time each was
    // added.
    const QDateTime now = QDateTime::currentDateTime();
    QJsonArray events;
    for (const LogReport &entry : entries) {
        QJsonObject event = eventObject(*this, now);
        event.insert("event_identifier", entry.eventId);
        event.insert("event_json", QStringLiteral("__kiv_player__ ") + entry.text);
        event.insert("event_type", entry.eventType);
        event.insert("acc", entry.acc);
        events.append(event);
    }
    const QJsonObject batch { { "appkey", DeploymentSettings::reportAppKey() },
                              { "eventInfo", events } };
    queueReport(QStringLiteral("data_report"), QJsonDocument(batch).toJson(QJsonDocument::Compact));
}

void RequestTransport::queueReport(const QString &key, const QByteArray &json)
{
    Request request;
    request.seq = getNextSeq();
    request.method = Request::Post;
    request.urlArgs = urls.value(key);
    request.url = request.urlArgs.url;
    request.body = QStringLiteral("content=") + QString::fromUtf8(json);
    request.contentType = QStringLiteral("application/json");
    // Trackers are not the lesson services: the access token stays with the latter.
    QMap<QString, QString> reportHeaders = headers;
    for (auto it = reportHeaders.begin(); it != reportHeaders.end();)
        it = isTokenHeader(it.key()) ? reportHeaders.erase(it) : std::next(it);

    // The list holds QPointers, which turn null when a task is destroyed. They must go first,
    // since the loops below dereference every entry.
    m_reports.removeAll(nullptr);
    int waiting = 0;
    for (const QPointer<RequestTask> &report : qAsConst(m_reports))
        waiting += report->state() == Task::Idle ? 1 : 0;
    // Only idle tasks are dropped, from the front, where the oldest stand; running ones are passed
    // over. With 64 idle, one is cancelled and the new report makes it 64 again. Stepping i back
    // after takeAt keeps the entry that moved into the gap from being skipped.
    for (int i = 0; waiting >= kMaxWaitingReports && i < m_reports.size(); ++i) {
        if (m_reports.at(i)->state() == Task::Idle) {
            m_reportQueue->cancelRequest(m_reports.takeAt(i)->id());
            --waiting;
            --i;
        }
    }
    // The empty handler means that nobody learns how a report ended, and the false keeps the
    // exchange out of the log.
    auto *task = new RequestTask(request, ResponseHandler(), m_reportQueue, reportHeaders, false,
                                 kReportTimeoutMs);
    m_reports.append(task);
    m_reportQueue->addTask(task);
}

} // namespace qcorvane

#pragma once

#include "oralpronunciation.h"
#include "request.h"
#include "response.h"
#include "servicesettings.h"

#include <QList>
#include <QMap>
#include <QObject>

class QNetworkAccessManager;

namespace kivqbase {

class TaskManager;

// The player library's HTTP client. Requests wait in one queue (a parallel count up to 5)
// or two (above 5, capped at 10) and each reply reaches its receiver once, posted to the
// receiver's slot `slot(kivqbase::Request, kivqbase::Response)`. The receiver is held
// weakly: its destruction cancels the request. GUI thread.
class RequestTransport : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(RequestTransport)

public:
    explicit RequestTransport(int parallelCount, QObject *parent = nullptr);
    ~RequestTransport() override;

    const ServiceSettings &settings() const { return m_settings; }
    void setSettings(const ServiceSettings &settings);
    // Stores the three texts; a non-empty tenant id or user sign becomes the default header
    // "X-Tenant-Id" or "X-User-Sign" of every later request, an empty one removes it.
    void setAuthentication(const QString &tenantId, const QString &userSign,
                           const QString &accessToken);
    QMap<QString, QString> defaultHeaders() const { return m_defaultHeaders; }
    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

    // The next number of the process-wide request counter: 1, 2, ...
    static int getNextSeq();
    // The time-out of the service requests, the transport's own and the widget start-up's:
    // deployment setting "timeouts/serviceMs", 20000 by default.
    static int serviceTimeoutMs();

    // Queues the request, with every default header it does not carry, on the less loaded
    // queue and returns its sequence number (the request's own when it has one). A transfer
    // that brought no whole reply is sent again while `retryCount` lasts; a network error
    // after that, or of a whole reply (never sent again), gives status NetworkError; the
    // time-out gives status TimedOut. A reply that breaks the rules of
    // GuardedReply, exceeds the reply size limit or, where a body is expected, is no JSON text
    // counts as a network error.
    int sendRequest(Request request, int timeoutMs, QObject *receiver, const char *slot,
                    int retryCount = 1);
    // Cancels a queued or running request: its receiver gets no reply. False when no
    // request has that number (any more).
    bool cancelRequest(int seq);

    int getPlayerCourseware(const QString &coursewareId, const QString &key, int part,
                            const QString &tenantId, const QString &userSign, QObject *receiver,
                            const char *slot);
    int getPlayerCourseware(const QString &coursewareId, const QString &key, int part,
                            QObject *receiver, const char *slot);
    // The request getPlayerCourseware sends, for callers that choose its time-out.
    Request playerCoursewareRequest(const QString &coursewareId, const QString &key, int part,
                                    const QString &tenantId, const QString &userSign) const;
    int getPronunciations(const QList<OralPronunciation> &items, QObject *receiver,
                          const char *slot);
    int widgetEntryPage(const QString &widgetKey, QObject *receiver, const char *slot);
    // The request widgetEntryPage sends, for callers that add to it.
    Request widgetEntryPageRequest(const QString &widgetKey) const;

private:
    void setDefaultHeader(const QString &name, const QString &value);

    ServiceSettings m_settings;
    QMap<QString, QString> m_defaultHeaders;
    QList<TaskManager *> m_queues;
    QNetworkAccessManager *m_manager;
};

} // namespace kivqbase

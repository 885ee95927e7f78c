/*
 * Declares the kernel's asynchronous HTTP engine and the value types for a request and its
 * outcome. Callers either use the IHttpKernel methods, whose results go to the observers, or pass
 * send an HttpCall with a completion function. Both ways share the handle counter, the transfer
 * table, the global headers and the network manager.
 */
#pragma once

#include "ihttpkernel.h"
#include "observerlist.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;

namespace vnkernel {

// One request of the kernel's HTTP service.
struct HttpCall
{
    // Only "POST" is told apart; other values are sent as GET, and a set uploadFile makes the
    // request a POST regardless.
    QByteArray method = "GET";
    QString url;
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> headerLines;
    QByteArray cookie;
    QString localFile; // download target
    QString uploadFile; // multipart upload source
    unsigned requestId = 0;
    int kind = 0;
};

struct HttpCompletion
{
    unsigned handle = 0;
    int error = IHttpKernel::NoError;
    unsigned requestId = 0;
    int httpStatus = 0;
    // Empty for a download to a file; after an error it may hold what arrived until then.
    QByteArray body;
    QString localFile;
};

// IHttpKernel over one QNetworkAccessManager; the other kernel services send through it too,
// with a completion of their own instead of the observers.
class HttpEngine : public QObject, public CUnknownObject<IHttpKernel>
{
    Q_OBJECT
    Q_DISABLE_COPY(HttpEngine)

public:
    using Done = std::function<void(const HttpCompletion &)>;

    explicit HttpEngine(QObject *parent = nullptr);
    ~HttpEngine() override;

    unsigned send(const HttpCall &call, Done done = Done());
    // The manager belongs to the engine, so the pointer must not outlive it.
    QNetworkAccessManager *network() { return &m_network; }

    // Splits "Name: value"; false for a line that may not be sent.
    static bool parseHeaderLine(const QByteArray &line, QByteArray *name, QByteArray *value);

    void addObserver(IHttpKernelObserver *observer) override;
    void removeObserver(IHttpKernelObserver *observer) override;
    void addGlobalHeader(const char *line) override;
    unsigned get(const char *url, const char *localFile, unsigned requestId, int reserved,
                 int priority, int kind, const char **headers, int headerCount,
                 const char *cookie) override;
    unsigned post(const char *url, const char *body, int bodyLength, unsigned requestId,
                  int reserved, int priority, int kind, const char **headers, int headerCount,
                  const char *cookie) override;
    unsigned uploadFile(const char *url, const char *localFile, unsigned requestId, int reserved,
                        int priority, int kind, const char **headers, int headerCount,
                        const char *cookie) override;
    void cancel(unsigned handle) override;

private:
    struct Transfer;
    unsigned sendFromCaller(const char *what, HttpCall call, const char **headers, int headerCount,
                            const char *cookie);
    int start(Transfer *transfer);
    void onReadyRead(Transfer *transfer);
    // Deletes the transfer; callers must not use the pointer afterwards.
    void finish(Transfer *transfer, int error);
    void complete(const HttpCompletion &completion, const Done &done);

    QNetworkAccessManager m_network;
    // Joined with a call's own lines when that call starts, so a later addition does not change
    // requests already sent.
    QList<QByteArray> m_globalHeaders;
    QHash<unsigned, Transfer *> m_transfers;
    ObserverList<IHttpKernelObserver> m_observers;
    unsigned m_nextHandle = 1;
};

} // namespace vnkernel

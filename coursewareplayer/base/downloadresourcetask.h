#pragma once

#include "durability.h"
#include "task.h"

#include <QString>

namespace kivqbase {

class FileTransfer;
class RequestTransport;

// One file download, restartable with a new URL: the transfer lands in a temporary file of
// its own beside the path ("<path>.XXXXXX.tmp", owner-only) and replaces the file at the path
// only when complete, with the durability set (Renamed unless told otherwise). Fails
// (ResultCode) with LocalFailure "Can't open the local file." or "No network access manager
// object.", or with TransferFailure and a text of the network error number and HTTP status
// once no attempt is left: also when the body differs from its declared length or from the
// expected size, comes compressed, or is redirected where the guard refuses to follow. The
// transport must outlive the task.
class DownloadResourceTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadResourceTask)

public:
    DownloadResourceTask(QObject *parent, RequestTransport *transport, int method,
                         bool useTransportHeaders, int id, bool autoDelete, int timeoutMs,
                         int attempts);

    // Prepares the next transfer; an empty content type means "application/octet-stream", an
    // expected size of 0 or less means any size.
    void setUrl(const QString &url, const QString &localPath, const QString &contentType = {},
                qint64 expectedSize = 0);
    void setDurability(Durability durability) { m_durability = durability; }
    QString url() const { return m_url; }
    QString localPath() const { return m_localPath; }

signals:
    void progress(qint64 received, qint64 total);

protected:
    void startImpl() override;
    void terminateImpl() override;
    void onTimeout() override;

private:
    void begin();

    RequestTransport *m_transport;
    FileTransfer *m_transfer = nullptr;
    int m_method;
    bool m_useTransportHeaders;
    int m_attempts;
    QString m_url;
    QString m_localPath;
    QString m_contentType;
    qint64 m_expectedSize = 0;
    Durability m_durability = Durability::Renamed;
};

} // namespace kivqbase

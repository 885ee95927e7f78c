#pragma once

#include "task.h"

#include <QString>

namespace kivqbase {

class FileTransfer;
class RequestTransport;

// One file download, restartable with a new URL: the transfer lands in a temporary file of
// its own beside the path ("<path>.XXXXXX.tmp", owner-only) and replaces the file at the path
// only when complete. Fails (ResultCode) with LocalFailure "Can't open the local file." or
// "No network access manager object.", or with TransferFailure and a text of the network
// error number and HTTP status once no attempt is left: also when the body differs from its
// declared length, comes compressed, or is redirected where the guard refuses to follow. The
// transport must outlive the task.
class DownloadResourceTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadResourceTask)

public:
    DownloadResourceTask(QObject *parent, RequestTransport *transport, int method,
                         bool useTransportHeaders, int id, bool autoDelete, int timeoutMs,
                         int attempts);

    // Prepares the next transfer; an empty content type means "application/octet-stream".
    void setUrl(const QString &url, const QString &localPath, const QString &contentType = {});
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
};

} // namespace kivqbase

#pragma once

#include "downloadresource.h"
#include "durability.h"
#include "task.h"

#include <QList>
#include <QString>

class QTimer;

namespace kivqbase {

class FileTransfer;
class RequestTransport;

// How a DownloadResourcesTask runs; the defaults are the courseware loader's.
struct DownloadResourcesOptions
{
    // Send the transport's headers (the user's credentials) with each item.
    bool useTransportHeaders = false;
    int id = 0;
    bool autoDelete = true;
    // Each item's own timer; 0 gives an item no time-out.
    int timeoutMs = 0;
    int attempts = 1;
};

// Downloads the items of a service list one after another, each under its own timer, each
// written to a temporary file of its own beside its target (owner-only) and renamed to its
// target when complete, with the durability set (Renamed unless told otherwise). A relative
// URL is joined to the base URL, and only http and https items are fetched. A target is a name
// without control characters that stays inside the folder: a relative one is taken from the
// folder, an absolute one must lie in it. An item with a size (above 0) must arrive with
// exactly that many bytes.
// Fails at the first item that cannot be fetched: the network error number with a text made
// of it and the HTTP status (ProtocolUnknownError for an item that is not http or https,
// RemoteHostClosedError for a body that differs from its size, as for a cut one,
// ProtocolFailure for one that comes compressed); LocalFailure
// when a target is refused or a file or folder cannot be written; TimedOut "Timeout" when an
// item stalls past its timer. The transport must outlive the task.
class DownloadResourcesTask : public Task
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadResourcesTask)

public:
    DownloadResourcesTask(QObject *parent, RequestTransport *transport, const QString &baseUrl,
                          const QList<DownloadResource> &items, const QString &folder,
                          const DownloadResourcesOptions &options = {});

    void setDurability(Durability durability) { m_durability = durability; }

signals:
    // received: the bytes of the finished items and the running one; total: the sum of the
    // item sizes, or, when none is given, what the replies announce.
    void progress(qint64 received, qint64 total);

protected:
    void startImpl() override;
    void terminateImpl() override;

private:
    void next();
    void onItemProgress(qint64 received, qint64 announced);
    void onItemDone();
    QString targetPath(const DownloadResource &item, bool *inside) const;

    RequestTransport *m_transport;
    FileTransfer *m_transfer = nullptr;
    QTimer *m_itemTimer;
    QString m_baseUrl;
    QList<DownloadResource> m_items;
    QString m_folder;
    bool m_useTransportHeaders;
    int m_itemTimeoutMs;
    int m_attempts;
    Durability m_durability = Durability::Renamed;
    int m_index = 0;
    qint64 m_doneBytes = 0;
    qint64 m_sizeSum = 0;
};

} // namespace kivqbase

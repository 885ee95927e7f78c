/*
 * Runs one download through a FileTransfer and passes its outcome on as the task's own. setUrl()
 * stores what to fetch, start queues begin(), and begin() hands the stored values over. The same
 * task can run again after another setUrl().
 */
#include "downloadresourcetask.h"

#include "filetransfer_p.h"
#include "requesttransport.h"
#include "resultcode.h"

namespace kivqbase {

DownloadResourceTask::DownloadResourceTask(QObject *parent, RequestTransport *transport, int method,
                                           bool useTransportHeaders, int id, bool autoDelete,
                                           int timeoutMs, int attempts)
    : Task(id, autoDelete, timeoutMs, parent)
    , m_transport(transport)
    , m_method(method)
    , m_useTransportHeaders(useTransportHeaders)
    , m_attempts(attempts)
{
    // Without a transport there is no transfer object, and begin() fails the task instead.
    if (m_transport) {
        m_transfer = new FileTransfer(m_transport->networkAccessManager(), this);
        connect(m_transfer, &FileTransfer::progress, this, &DownloadResourceTask::progress);
        connect(m_transfer, &FileTransfer::succeeded, this, [this] { finish(); });
        connect(m_transfer, &FileTransfer::localFailure, this,
                [this] { fail(ResultCode::LocalFailure, tr("Can't open the local file.")); });
        // The error number is dropped here: callers see TransferFailure for every network error
        // and find the details only in the text.
        connect(m_transfer, &FileTransfer::networkFailure, this,
                [this](int, const QString &text) { fail(ResultCode::TransferFailure, text); });
    }
}

// Only stores the values, which begin() reads later: a call right after start() still counts,
// while one made during a transfer affects the next run. A negative size becomes 0, which accepts
// any length.
void DownloadResourceTask::setUrl(const QString &url, const QString &localPath,
                                  const QString &contentType, qint64 expectedSize)
{
    m_url = url;
    m_localPath = localPath;
    m_contentType = contentType;
    m_expectedSize = qMax<qint64>(0, expectedSize);
}

void DownloadResourceTask::startImpl()
{
    // The work starts from the event loop, so that callers connect after start() in time.
    QMetaObject::invokeMethod(this, &DownloadResourceTask::begin, Qt::QueuedConnection);
}

void DownloadResourceTask::begin()
{
    // A task ended between start() and this queued call must not open a transfer.
    if (!isRunning())
        return;
    if (!m_transfer)
        return fail(ResultCode::LocalFailure, tr("No network access manager object."));
    FileTransfer::Source source;
    source.url = m_url;
    source.method = m_method;
    source.contentType = m_contentType;
    source.expectedSize = m_expectedSize;
    // Headers are taken at this moment, so a restarted task sends the transport's current ones.
    if (m_useTransportHeaders)
        source.headers = m_transport->defaultHeaders();
    m_transfer->start(source, m_localPath, m_attempts, m_durability);
}

void DownloadResourceTask::terminateImpl()
{
    if (m_transfer)
        m_transfer->abort();
}

// Only aborts the transfer; unlike the item timer of DownloadResourcesTask, it does not call
// fail() itself.
void DownloadResourceTask::onTimeout()
{
    terminateImpl();
}

} // namespace kivqbase

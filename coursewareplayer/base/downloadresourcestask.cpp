/*
 * Fetches a list of files strictly in sequence with one FileTransfer. start leads to next(), which
 * checks an item and starts its transfer; onItemDone() counts it and calls next() again until the
 * list ends. A failure on any item ends the task, and files already finished stay in the folder.
 */
#include "downloadresourcestask.h"

#include "filetransfer_p.h"
#include "networkrequest_p.h"
#include "requesttransport.h"
#include "resultcode.h"
#include "utility.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace kivqbase {

namespace {

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The scheme is tested on the joined URL, so a relative item passes when its base URL is a web
// address.
bool isWebUrl(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// Task gets a time-out of 0 because time is limited per item by m_itemTimer, not for the whole
// list.
DownloadResourcesTask::DownloadResourcesTask(QObject *parent, RequestTransport *transport,
                                             const QString &baseUrl,
                                             const QList<DownloadResource> &items,
                                             const QString &folder,
                                             const DownloadResourcesOptions &options)
    : Task(options.id, options.autoDelete, 0, parent)
    , m_transport(transport)
    , m_itemTimer(new QTimer(this))
    , m_baseUrl(baseUrl)
    , m_items(items)
    , m_folder(folder)
    , m_useTransportHeaders(options.useTransportHeaders)
    , m_itemTimeoutMs(options.timeoutMs)
    , m_attempts(options.attempts)
{
    // Unknown or negative sizes count as 0, so they cannot lower the progress total.
    for (const DownloadResource &item : m_items)
        m_sizeSum += qMax<qint64>(0, item.size);
    m_itemTimer->setSingleShot(true);
    // Aborts the running transfer before reporting the failure, so none goes on behind a failed
    // task.
    connect(m_itemTimer, &QTimer::timeout, this, [this] {
        terminateImpl();
        fail(ResultCode::TimedOut, tr("Timeout"));
    });
    // Without a transport m_transfer stays null, and next() reports that as a failure once the
    // task runs, as a constructor cannot.
    if (m_transport) {
        m_transfer = new FileTransfer(m_transport->networkAccessManager(), this);
        connect(m_transfer, &FileTransfer::progress, this, &DownloadResourcesTask::onItemProgress);
        connect(m_transfer, &FileTransfer::succeeded, this, &DownloadResourcesTask::onItemDone);
        connect(m_transfer, &FileTransfer::localFailure, this, [this] {
            m_itemTimer->stop();
            fail(ResultCode::LocalFailure, tr("Can't open local file."));
        });
        connect(m_transfer, &FileTransfer::networkFailure, this,
                [this](int error, const QString &text) {
                    m_itemTimer->stop();
                    fail(error, text);
                });
    }
}

void DownloadResourcesTask::startImpl()
{
    m_index = 0;
    m_doneBytes = 0;
    // Queued, so a caller can still connect to the signals after starting the task.
    QMetaObject::invokeMethod(this, &DownloadResourcesTask::next, Qt::QueuedConnection);
}

void DownloadResourcesTask::next()
{
    // The task may have been ended while the queued call was waiting.
    if (!isRunning())
        return;
    // Stands before the transfer check, so an empty list succeeds even without a transport.
    if (m_index >= m_items.size())
        return finish();
    if (!m_transfer)
        return fail(ResultCode::LocalFailure, tr("No network access manager object."));
    const DownloadResource &item = m_items.at(m_index);
    bool inside = false;
    const QString target = targetPath(item, &inside);
    if (!inside)
        return fail(ResultCode::LocalFailure, tr("Can't open local file."));
    FileTransfer::Source source;
    source.url = utility::spliceFullUrl(m_baseUrl, item.url);
    // A list names files to fetch, never local files to copy.
    if (!isWebUrl(source.url)) {
        const int error = int(QNetworkReply::ProtocolUnknownError);
        return fail(error, networkErrorText(error, 0));
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(ResultCode::LocalFailure, tr("Can't mk dir."));
    source.expectedSize = qMax<qint64>(0, item.size);
    if (m_useTransportHeaders)
        source.headers = m_transport->defaultHeaders();
    // Started once per item, so one period covers all attempts for it together.
    if (m_itemTimeoutMs > 0)
        m_itemTimer->start(m_itemTimeoutMs);
    m_transfer->start(source, target, m_attempts, m_durability);
}

QString DownloadResourcesTask::targetPath(const DownloadResource &item, bool *inside) const
{
    // Whatever the name, from a list the service sent or a path of the caller's own, the file
    // stays inside the folder.
    const QString folder = QDir::cleanPath(QDir(m_folder).absolutePath());
    // Cleaning resolves ".." before the comparison: in folder /a/b the target "../c" becomes /a/c
    // and is refused. The slash in the prefix also keeps out a neighbour such as /a/bc, and the
    // folder itself.
    const QString path = QDir::cleanPath(
        QDir::isAbsolutePath(item.target) ? item.target : folder + QLatin1Char('/') + item.target);
    *inside = !item.target.isEmpty() && !hasControlCharacter(item.target)
        && path.startsWith(folder + QLatin1Char('/'));
    return path;
}

void DownloadResourcesTask::onItemProgress(qint64 received, qint64 announced)
{
    // With sizes of 100 and 300, 150 bytes into the second item reads as 250 of 400. Without sizes
    // the total grows with each item, and an unknown length, announced as a negative number,
    // counts as 0.
    const qint64 total = m_sizeSum > 0 ? m_sizeSum : m_doneBytes + qMax<qint64>(0, announced);
    emit progress(m_doneBytes + received, total);
}

void DownloadResourcesTask::onItemDone()
{
    m_itemTimer->stop();
    // Read before next() reuses the transfer for another item.
    m_doneBytes += m_transfer->received();
    ++m_index;
    next();
}

void DownloadResourcesTask::terminateImpl()
{
    m_itemTimer->stop();
    if (m_transfer)
        m_transfer->abort();
}

} // namespace kivqbase

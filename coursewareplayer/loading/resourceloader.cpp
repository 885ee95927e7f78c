/*
 * Runs a download queue over a fixed set of workers. download() puts a request in m_waiting,
 * startNext() moves it to m_running and gives it to an idle worker, and the worker's end leads
 * through complete() to the loaded signal and the next start. The two lists own the requests, and
 * a request is in one of them at a time. A worker keeps only a copy of the id, so a request can be
 * deleted while its transfer is still being stopped.
 */
#include "resourceloader.h"

#include "downloadresourcetask.h"
#include "loadinglimits.h"
#include "logstream.h"
#include "resultcode.h"
#include "runtime/resourcefilepath.h"
#include "utility.h"

#include <QFileInfo>
#include <QTimer>

namespace kivqplayer {

ResourceLoader::ResourceLoader(kivqbase::RequestTransport *transport, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_localDir(QDir::temp())
{
    const int stallMs = loadinglimits::stallTimeoutMs();
    for (int i = 0; i < kWorkerCount; ++i) {
        Worker worker;
        worker.task = new kivqbase::DownloadResourceTask(this, transport, 1, false, 0, false, 0, 1);
        worker.stall = new QTimer(this);
        worker.stall->setSingleShot(true);
        worker.stall->setInterval(stallMs);
        // The handlers capture the index, not the Worker, because later appends may move the
        // list's elements. The list does not change size after the constructor, so the index stays
        // right.
        connect(worker.task, &kivqbase::DownloadResourceTask::finished, this,
                [this, i] { onWorkerFinished(i); });
        connect(worker.task, &kivqbase::DownloadResourceTask::failed, this,
                [this, i](int code, const QString &message) { onWorkerFailed(i, code, message); });
        // A transfer that moves goes on; one that receives nothing for the limit ends.
        connect(worker.task, &kivqbase::DownloadResourceTask::progress, worker.stall,
                qOverload<>(&QTimer::start));
        connect(worker.stall, &QTimer::timeout, this, [this, i] { onWorkerStalled(i); });
        m_workers.append(worker);
    }
}

ResourceLoader::~ResourceLoader()
{
    // The requests are plain structs without a QObject parent, so they have to be deleted here;
    // tasks and timers are children of this object.
    cancelAll();
}

void ResourceLoader::setRootUrl(const QString &url)
{
    // Removes one trailing slash, so the stored root has the same form whether or not it was given
    // with one.
    m_rootUrl = url.endsWith(QLatin1Char('/')) ? url.chopped(1) : url;
    if (m_running.isEmpty())
        return;
    for (Worker &worker : m_workers)
        stopWorker(worker);
    // Each request goes to the front in turn: with a and b running and c waiting, the queue
    // becomes b, a, c. The requester counts are kept.
    for (DownloadRequest *request : qAsConst(m_running))
        m_waiting.prepend(request);
    m_running.clear();
    startNext();
}

void ResourceLoader::setLocalDir(const QString &path)
{
    m_localDir.setPath(path);
}

QString ResourceLoader::finalPath(const QString &fileName) const
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Refuses a name without a dot or with nothing before its only dot. The last dot splits the
    // name, so "a.b.png" gives "a.b" and "png".
    if (dot <= 0)
        return QString();
    return resourceFilePath(m_localDir.absolutePath(), fileName.left(dot), fileName.mid(dot + 1));
}

bool ResourceLoader::exists(const QString &fileName, qint64 size) const
{
    if (fileName.isEmpty())
        return false;
    const QString path = finalPath(fileName);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An empty file counts as missing. A file of 300 bytes fails a listed size of 500 but passes
    // when the size is 0 or less.
    return info.isFile() && info.size() > 0 && (size <= 0 || info.size() == size);
}

ResourceLoader::DownloadRequest *ResourceLoader::findById(const QList<DownloadRequest *> &list,
                                                          const QString &id)
{
    for (DownloadRequest *request : list) {
        if (request->id == id)
            return request;
    }
    return nullptr;
}

void ResourceLoader::download(const QString &id, const QString &url, qint64 size,
                              const QString &fileName, bool force, bool urgent)
{
    if (id.isEmpty() || url.isEmpty())
        return;
    if (!force && exists(fileName, size))
        return;
    // A repeated id only raises the count; the URL, size and file name of the first request stand.
    if (DownloadRequest *same = findById(m_waiting, id)) {
        ++same->count;
        return;
    }
    if (DownloadRequest *same = findById(m_running, id)) {
        // cancel() does not look at running requests, but the count matters again if setRootUrl()
        // puts this one back in the queue.
        ++same->count;
        return;
    }
    // Checked before a request is created, so a refused name never occupies a worker. The report
    // uses this object as its context and is dropped if the loader is destroyed first.
    if (finalPath(fileName).isEmpty()) {
        kivqbase::logStream(3) << "kivplayer: refused the file name of the resource" << id;
        // Queued, so that a caller that registers the id after this call still hears it.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                emit loaded(id, kivqbase::ResultCode::LocalFailure,
                            tr("Can't open the local file."));
            },
            Qt::QueuedConnection);
        return;
    }
    auto *request = new DownloadRequest { id, url, size, fileName, 1 };
    if (urgent)
        m_waiting.prepend(request);
    else
        m_waiting.append(request);
    startNext();
}

// Starts at most one request per call, and none while the root URL is missing or all workers are
// busy.
void ResourceLoader::startNext()
{
    if (m_waiting.isEmpty() || m_rootUrl.isEmpty() || m_localDir.path().isEmpty())
        return;
    int index = -1;
    for (int i = 0; i < m_workers.size() && index < 0; ++i) {
        if (!m_workers.at(i).task->isRunning())
            index = i;
    }
    if (index < 0)
        return;
    DownloadRequest *request = m_waiting.takeFirst();
    m_running.append(request);
    Worker &worker = m_workers[index];
    worker.id = request->id;
    // The worker checks the listed size before the file takes its final name.
    worker.task->setUrl(kivqbase::utility::spliceFullUrl(m_rootUrl, request->url),
                        finalPath(request->fileName), QString(), request->size);
    // Started before the task, so a transfer that never receives its first byte ends too, and a
    // task that ended inside start() would find a running timer to stop.
    worker.stall->start();
    worker.task->start();
}

void ResourceLoader::onWorkerFinished(int index)
{
    m_workers[index].stall->stop();
    complete(index, 0, QString());
}

void ResourceLoader::onWorkerFailed(int index, int code, const QString &message)
{
    // Terminated by a root change, a stall or cancelAll: whoever stopped it reports.
    if (code == kivqbase::ResultCode::Cancelled)
        return;
    m_workers[index].stall->stop();
    complete(index, code, message);
}

void ResourceLoader::onWorkerStalled(int index)
{
    Worker &worker = m_workers[index];
    // The task may have ended just before the timeout was handled; its own handler reports it
    // then.
    if (!worker.task->isRunning())
        return;
    worker.task->terminate();
    // The Cancelled failure caused by terminate() is ignored in onWorkerFailed(), so this is the
    // only report.
    complete(index, kivqbase::ResultCode::TimedOut, tr("Timeout"));
}

void ResourceLoader::complete(int index, int code, const QString &message)
{
    // Copied before the signal, because a handler may start another request on this worker and
    // overwrite its id.
    const QString id = m_workers.at(index).id;
    emit loaded(id, code, message);
    // The handlers of loaded may have changed the lists.
    if (DownloadRequest *request = findById(m_running, id)) {
        m_running.removeOne(request);
        delete request;
    }
    startNext();
}

void ResourceLoader::stopWorker(Worker &worker)
{
    worker.stall->stop();
    worker.task->terminate();
}

void ResourceLoader::cancel(const QSet<QString> &ids)
{
    for (const QString &id : ids) {
        DownloadRequest *request = findById(m_waiting, id);
        // With two requesters the first cancel leaves the count at 1 and the request queued; the
        // second brings it to 0 and deletes it.
        if (request && --request->count <= 0) {
            m_waiting.removeOne(request);
            delete request;
        }
    }
}

void ResourceLoader::cancelAll()
{
    // Both lists are emptied before the workers stop, so a handler that runs during terminate()
    // finds no deleted request in them.
    qDeleteAll(std::exchange(m_running, {}));
    qDeleteAll(std::exchange(m_waiting, {}));
    for (Worker &worker : m_workers)
        stopWorker(worker);
}

} // namespace kivqplayer

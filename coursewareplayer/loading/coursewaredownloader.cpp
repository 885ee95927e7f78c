/*
 * Runs one download as a chain of asynchronous steps, each started by the signal that ends the
 * step before: content, resource list, the files one at a time, a folder sync on a worker thread,
 * then the stored row. All steps share the Job, whose busy flag spans the run and whose current
 * points at the task being waited for. Tasks and the sync report through connections with the
 * downloader as receiver, so dropCurrent() can silence them. Failure and success both leave
 * through end(), which clears the Job before it emits finished.
 */
#include "coursewaredownloader.h"

#include "coursewaredownloadmanager.h"
#include "coursewarestorage.h"
#include "deploymentsettings.h"
#include "downloadresourcestask.h"
#include "durability.h"
#include "getcoursewarecontenttask.h"
#include "loadingresultcode.h"
#include "logstream.h"
#include "offlineplaylist.h"
#include "offlineresourcelist.h"
#include "requesttransport.h"
#include "resultcode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>

#include <memory>
#include <utility>

namespace kivqplayer {

namespace {

// Without a bound a stalled file would hold its job for ever.
int fileTimeoutMs()
{
    return int(
        kivqbase::DeploymentSettings::number(QStringLiteral("downloads/fileTimeoutMs"), 60000));
}

// 16 MiB (16777216 bytes) unless the deployment settings say otherwise. Applied twice: to the
// bytes as they arrive and to the file on disk before it is read into memory.
qint64 listLimit()
{
    return kivqbase::DeploymentSettings::number(QStringLiteral("limits/resourceListBytes"),
                                                16 * 1024 * 1024);
}

} // namespace

struct CoursewareDownloader::Job
{
    // The phase is read only when the service changes, to decide how much of the job has to be
    // started over.
    enum Phase { Content = 0, List = 1, Files = 2, Storing = 3 };

    CoursewareDownloader *q;
    CoursewareDownloadManager *manager;
    // The same object as current while the content is requested, kept under its own type for the
    // credential calls. Null in every later phase, which is what makes those calls do nothing
    // there.
    QPointer<GetCoursewareContentTask> contentTask;
    QPointer<kivqbase::Task> current;
    // The running sync thread. It deletes itself when finished, so this pointer only serves to
    // disconnect from it.
    QPointer<QThread> syncing;
    QString coursewareId;
    QString tenantId;
    QString userSign;
    QString userId;
    int phase = Content;
    bool busy = false;
    // Whether body holds a reply; without one, finished carries a null last-modified date.
    bool hasBody = false;
    kivqbase::OpenCoursewareResponseBody body;
    // Sum of the sizes in the resource list; the watermark has no listed size and is not added.
    qint64 listTotal = 0;
    // Bytes of the files found whole on disk or finished by this job; the running transfer's bytes
    // are added only when progress is reported.
    qint64 completed = 0;
    // Absolute targets.
    QList<kivqbase::DownloadResource> files;
    int fileIndex = 0;

    QString cacheFolder() const { return manager->cacheDir(); }
    QString resFolder() const
    {
        return QDir(cacheFolder()).absoluteFilePath(QStringLiteral("res"));
    }
    QString ownFolder() const { return QDir(cacheFolder()).absoluteFilePath(coursewareId); }

    void startContent();
    void onContent(const kivqbase::OpenCoursewareResponseBody &received);
    void startList();
    void onListDone(const QString &target);
    void nextFile();
    void onFileDone(const kivqbase::DownloadResource &file);
    void store();
    kivqbase::DownloadResourcesTask *fileTask(const kivqbase::DownloadResource &item,
                                              kivqbase::Durability durability);
    void dropCurrent();
    void reset();
    void end(int code, QString message);
};

CoursewareDownloader::CoursewareDownloader(CoursewareDownloadManager *manager, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Job>())
{
    d->q = this;
    d->manager = manager;
    // A content request is started over with the same arguments. In the list phase the content
    // already received is kept and only the list is fetched again, by feeding the stored body back
    // through onContent(). From the files phase on, the job carries on undisturbed.
    connect(manager, &CoursewareDownloadManager::serviceChanged, this, [this] {
        if (!d->busy)
            return;
        if (d->phase == Job::Content) {
            const QString tenant = d->tenantId;
            const QString sign = d->userSign;
            const QString user = d->userId;
            const QString id = d->coursewareId;
            cancel();
            download(tenant, sign, user, id);
        } else if (d->phase == Job::List) {
            d->dropCurrent();
            d->onContent(d->body);
        }
    });
}

// Defaulted here because unique_ptr can destroy a Job only where the type is complete.
CoursewareDownloader::~CoursewareDownloader() = default;

bool CoursewareDownloader::download(const QString &tenantId, const QString &userSign,
                                    const QString &userId, const QString &coursewareId)
{
    // These checks come before anything is touched, so a refused call leaves a running job as it
    // was. The id is checked before mkpath() because it becomes a folder name.
    if (d->busy || tenantId.isEmpty() || userSign.isEmpty() || coursewareId.isEmpty()
        || !CoursewareDownloadManager::isValidCoursewareId(coursewareId))
        return false;
    QDir cache(d->manager->cacheDir());
    if (!cache.mkpath(coursewareId) || !cache.mkpath(QStringLiteral("res")))
        return false;
    d->tenantId = tenantId;
    d->userSign = userSign;
    d->userId = userId;
    d->coursewareId = coursewareId;
    d->phase = Job::Content;
    // Must be set before the task starts: end() ignores a failure that arrives while the job is
    // not busy.
    d->busy = true;
    d->startContent();
    return true;
}

void CoursewareDownloader::Job::startContent()
{
    auto *task = new GetCoursewareContentTask(coursewareId, manager->transport(), q);
    task->setTenantId(tenantId);
    task->setUserSign(userSign);
    contentTask = task;
    current = task;
    connect(task, &GetCoursewareContentTask::authenticationRequested, q,
            &CoursewareDownloader::authenticationRequested);
    connect(task, &GetCoursewareContentTask::failed, q,
            [this](int code, const QString &message) { end(code, message); });
    connect(task, &GetCoursewareContentTask::received, q,
            [this](const kivqbase::OpenCoursewareResponseBody &received) { onContent(received); });
    task->start();
}

void CoursewareDownloader::Job::onContent(const kivqbase::OpenCoursewareResponseBody &received)
{
    phase = List;
    emit q->progress(5, 0, 0);
    contentTask = nullptr;
    current = nullptr;
    body = received;
    hasBody = true;
    // Without a resource list there is nothing to fetch: the job goes straight to storing, with
    // both byte counts at 0.
    if (body.resourceUri.resourceUri.isEmpty())
        return store();
    startList();
}

// Each transfer writes a temporary file of its own and checks the listed size before the
// rename, so two jobs fetching one file never mix their bytes and nothing partial takes a final
// name.
kivqbase::DownloadResourcesTask *
CoursewareDownloader::Job::fileTask(const kivqbase::DownloadResource &item,
                                    kivqbase::Durability durability)
{
    // The folder that holds both the shared and the courseware's own files: every target stays
    // inside it.
    kivqbase::DownloadResourcesOptions options;
    options.timeoutMs = fileTimeoutMs();
    auto *task = new kivqbase::DownloadResourcesTask(q, manager->transport(),
                                                     manager->transport()->settings().resourceUrl,
                                                     { item }, cacheFolder(), options);
    task->setDurability(durability);
    current = task;
    // Any failed transfer ends the whole job. The finished signal is left to the callers, since
    // the list and the files continue differently.
    connect(task, &kivqbase::Task::failed, q,
            [this](int code, const QString &message) { end(code, message); });
    return task;
}

void CoursewareDownloader::Job::startList()
{
    // The name comes from the reply and becomes part of a path, so an empty result ends the job
    // before a transfer starts.
    const QString name = OfflineResourceList::safeFileNameOf(body.resourceUri.resourceUri);
    if (name.isEmpty()) {
        kivqbase::logStream(0) << "kivplayer: the resource list names no safe file";
        return end(LoadingResultCode::NoResourceList, QString());
    }
    const QString target = QDir(resFolder()).absoluteFilePath(name);
    // Read once and fetched again by every job: whatever a power loss leaves of it is replaced.
    kivqbase::DownloadResourcesTask *task
        = fileTask({ body.resourceUri.resourceUri, target, 0, 0 }, kivqbase::Durability::Renamed);
    connect(task, &kivqbase::DownloadResourcesTask::progress, q,
            [this](qint64 received, qint64 total) {
                // Checked against the bytes received, not the announced total. The task is dropped
                // first because end() merely forgets it and would leave it running.
                if (received > listLimit()) {
                    dropCurrent();
                    return end(LoadingResultCode::NoResourceList, QString());
                }
                // The list covers 5 to 10 percent: 300 of 600 bytes give 5 + int(2.5) = 7. An
                // unknown total would divide by zero, so nothing is reported then.
                if (total > 0)
                    emit q->progress(5 + int(double(received) / double(total) * 5), 0, 0);
            });
    connect(task, &kivqbase::Task::finished, q, [this, target] { onListDone(target); });
    task->start();
}

void CoursewareDownloader::Job::onListDone(const QString &target)
{
    phase = Files;
    current = nullptr;
    listTotal = 0;
    completed = 0;
    emit q->progress(10, 0, 0);
    QFile list(target);
    if (!list.open(QIODevice::ReadOnly) || list.size() > listLimit()) {
        kivqbase::logStream(0) << "kivplayer: failed to open" << target;
        return end(LoadingResultCode::NoResourceList, QString());
    }
    const QByteArray text = list.readAll();
    list.close();

    files.clear();
    fileIndex = 0;
    // Entries of 100, 200 and 300 bytes with only the second whole on disk give listTotal 600,
    // completed 200 and two files to fetch. A file of another size is fetched again. Files outside
    // the courseware's own folder go to res, where other coursewares' jobs find them too.
    for (const OfflineResourceList::Entry &entry :
         OfflineResourceList::parse(text, manager->transport()->settings().resourceUrl)) {
        listTotal += entry.size;
        const QString path = QDir(entry.inCoursewareFolder ? ownFolder() : resFolder())
                                 .absoluteFilePath(entry.fileName);
        // A power loss before the job's sync may leave a short file under its final name.
        const QFileInfo info(path);
        if (info.isFile() && info.size() == entry.size)
            completed += entry.size;
        else
            files.append({ entry.url, path, 1, entry.size });
    }
    // The watermark is optional to the job: one without a usable name is logged and skipped.
    // Having no listed size, any non-empty file under its name counts as present.
    if (!body.copyrightWatermark.isEmpty()) {
        const QString name = OfflineResourceList::safeFileNameOf(body.copyrightWatermark);
        if (name.isEmpty()) {
            kivqbase::logStream(0) << "kivplayer: the watermark names no safe file";
        } else {
            const QString path = QDir(resFolder()).absoluteFilePath(name);
            const QFileInfo info(path);
            if (info.isFile() && info.size() > 0)
                completed += info.size();
            else
                files.append({ body.copyrightWatermark, path, 0, 0 });
        }
    }
    nextFile();
}

void CoursewareDownloader::Job::nextFile()
{
    if (!busy)
        return;
    // Also reached directly from onListDone() when every file was already there.
    if (fileIndex >= files.size())
        return store();
    const kivqbase::DownloadResource file = files.at(fileIndex);
    // Only a file of a listed size can be told whole by its size after a power loss; one
    // without (the watermark, kept whenever present) is synced before it takes its name.
    kivqbase::DownloadResourcesTask *task = fileTask(
        file, file.size > 0 ? kivqbase::Durability::Renamed : kivqbase::Durability::Synced);
    connect(task, &kivqbase::DownloadResourcesTask::progress, q, [this](qint64 received, qint64) {
        const qint64 done = completed + received;
        // With 400 of 1000 bytes completed and 100 received, the result is int(0.5 * 85 + 10) =
        // 52. When the list adds up to 0 bytes, as when only the watermark is fetched, no progress
        // is emitted.
        if (listTotal > 0)
            emit q->progress(int(double(done) / double(listTotal) * 85 + 10), done, listTotal);
    });
    connect(task, &kivqbase::Task::finished, q, [this, file] { onFileDone(file); });
    task->start();
}

void CoursewareDownloader::Job::onFileDone(const kivqbase::DownloadResource &file)
{
    current = nullptr;
    // A file without a listed size is measured on disk, where it is complete by now.
    completed += file.size > 0 ? file.size : QFileInfo(file.target).size();
    ++fileIndex;
    nextFile();
}

void CoursewareDownloader::Job::store()
{
    phase = Storing;
    emit q->progress(95, listTotal, listTotal);
    const bool layered = body.userSign.encrypt;
    // The second layer: the stored row holds the courseware and its playlists plain, so that
    // an offline open needs no key.
    const auto open = [this, layered](const QString &text) {
        return layered ? body.secondLayerPlain(text) : text;
    };
    kivqbase::OpenCoursewareResponseBody stored;
    // Copies only the CoursewareInfo part of the body; content, user sign and playlists are filled
    // in separately because they may need decrypting or rewriting.
    static_cast<kivqbase::CoursewareInfo &>(stored) = body;
    stored.content = open(body.content);
    stored.userSign = body.userSign;
    // Empty text stands for a failed decryption, so content that is empty from the start fails the
    // job as well.
    bool readable = !stored.content.isEmpty();
    for (kivqbase::M3u8Info entry : qAsConst(body.m3u8s)) {
        // A playlist that arrived empty is kept and does not fail the job; one that had text and
        // decrypts to nothing does. The test precedes the rewrite, which needs the plain text.
        if (!entry.content.isEmpty()) {
            entry.content = open(entry.content);
            readable &= !entry.content.isEmpty();
        }
        entry.content = rewriteOfflinePlaylist(entry.content);
        stored.m3u8s.append(entry);
    }
    if (!readable) {
        kivqbase::logStream(3) << "kivplayer: failed to decrypt content.";
        return end(kivqbase::ResultCode::LocalFailure,
                   CoursewareDownloader::tr("failed to decrypt content"));
    }
    const QString json
        = QString::fromUtf8(QJsonDocument(stored.toObject()).toJson(QJsonDocument::Compact));
    // The row makes the download count: everything the job and its killed or cut predecessors
    // left is made to survive a power loss first, in one sync rather than one per file. The
    // cache folder holds the entries of the other two. The sync waits for every written page of
    // the file system, other programs' too, so it runs off the GUI thread and the other jobs.
    const QStringList folders { ownFolder(), resFolder(), QDir(cacheFolder()).absolutePath() };
    // Shared by both lambdas, so the thread can still write its result after the job has been
    // cancelled and its own lambda is gone. It is read only after the thread has finished.
    const auto synced = std::make_shared<bool>(false);
    QThread *sync
        = QThread::create([folders, synced] { *synced = kivqbase::syncFolders(folders); });
    syncing = sync;
    connect(sync, &QThread::finished, sync, &QObject::deleteLater);
    // With q as the receiver this runs in the downloader's thread, not in the worker, and can be
    // disconnected by dropCurrent().
    connect(sync, &QThread::finished, q, [this, synced, json] {
        syncing = nullptr;
        if (!*synced) {
            kivqbase::logStream(3) << "kivplayer: failed to sync the downloaded files.";
            return end(kivqbase::ResultCode::LocalFailure,
                       CoursewareDownloader::tr("Can't save the downloaded files."));
        }
        end(manager->storage()->insertContent(coursewareId, json, userId)
                ? kivqbase::ResultCode::Success
                : LoadingResultCode::NotStored,
            QString());
    });
    sync->start();
}

void CoursewareDownloader::Job::dropCurrent()
{
    // A sync under way finishes by itself; its result is no longer wanted.
    if (syncing)
        QObject::disconnect(std::exchange(syncing, nullptr), nullptr, q, nullptr);
    if (!current)
        return;
    kivqbase::Task *task = current;
    current = nullptr;
    contentTask = nullptr;
    // Disconnected before terminate(), so nothing the task emits while stopping reaches end().
    // Deletion is deferred because this may run inside one of the task's own signals, as when the
    // list grows too large.
    QObject::disconnect(task, nullptr, q, nullptr);
    task->terminate();
    task->deleteLater();
}

// Stops nothing: a task still running has to go through dropCurrent() first. The ids and
// credentials stay until the next download() replaces them.
void CoursewareDownloader::Job::reset()
{
    busy = false;
    listTotal = 0;
    completed = 0;
    contentTask = nullptr;
    current = nullptr;
    phase = Content;
    hasBody = false;
    body = kivqbase::OpenCoursewareResponseBody();
    files.clear();
    fileIndex = 0;
}

void CoursewareDownloader::Job::end(int code, QString message)
{
    // Drops a cancellation, and any outcome that comes after the job has already ended.
    if (code == kivqbase::ResultCode::Cancelled || !busy)
        return;
    if (code != kivqbase::ResultCode::Success) {
        kivqbase::logStream(3) << "kivplayer: error: " << code << ", msg:" << message;
        if (code == kivqbase::ResultCode::TimedOut)
            message = CoursewareDownloader::tr("Timeout to get courseware content.");
    } else {
        emit q->progress(100, listTotal, listTotal);
    }
    // Taken before reset() empties the body. The reset in turn precedes the signal, so a slot
    // connected to finished can start the next download at once.
    const QDateTime lastModified = hasBody ? body.lastModified : QDateTime();
    reset();
    emit q->finished(code, message, lastModified);
}

void CoursewareDownloader::cancel()
{
    // The order matters: reset() clears the pointer that dropCurrent() needs to stop the task.
    d->dropCurrent();
    d->reset();
}

void CoursewareDownloader::setAuthentication(const QString &tenantId, const QString &userSign)
{
    if (!d->contentTask)
        return;
    // Kept in the job as well as in the task, so that a restart after a service change uses the
    // new credentials.
    d->tenantId = tenantId;
    d->userSign = userSign;
    d->contentTask->setTenantId(tenantId);
    d->contentTask->setUserSign(userSign);
    d->contentTask->resume();
}

void CoursewareDownloader::resume()
{
    // Continues with the credentials the task already holds.
    if (d->contentTask)
        d->contentTask->resume();
}

} // namespace kivqplayer

#pragma once

#include "kivplayer_sdk_export.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace kivqplayer {

class CoursewareDownloadManager;

// One offline download job over a manager: the content of one courseware, its offline
// resource list and every file the list names, its playlists rewritten for local play, and
// at the very end one stored row that a player opens offline. Every accepted download ends
// with exactly one finished(code, message, lastModified) unless cancelled first; success is
// progress(100, total, total) then finished(0, "", last-modified). Codes: 2 content that
// decrypts to nothing (or an empty courseware), or files that cannot be written or synced, 4 a
// time-out, 97 the store refused the row, 98 the resource list cannot be read, else the
// content service's or the network's own. Files are written under temporary names of their
// own and renamed only when whole and of their listed size; before the row is stored, what
// the job wrote is synced to survive a power loss. A file found under its final name counts as
// complete only with its listed size. GUI thread; the manager must outlive the job.
class KIVPLAYER_SDK_EXPORT CoursewareDownloader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CoursewareDownloader)

public:
    explicit CoursewareDownloader(CoursewareDownloadManager *manager, QObject *parent = nullptr);
    ~CoursewareDownloader() override;

    // False, with no signal, while a job runs, when the tenant id, the user sign or the
    // courseware id is empty, when the id is outside [A-Za-z0-9_-]+, or when a folder cannot
    // be made. The user id may be empty.
    bool download(const QString &tenantId, const QString &userSign, const QString &userId,
                  const QString &coursewareId);
    // Stops the job at once; nothing is emitted.
    void cancel();
    // While the content is requested: replaces the credentials and continues a request that
    // waits for them. Later phases ignore it.
    void setAuthentication(const QString &tenantId, const QString &userSign);
    // Continues a content request that waits for new credentials.
    void resume();

signals:
    void authenticationRequested();
    void progress(int percent, qint64 done, qint64 total);
    void finished(int code, const QString &message, const QDateTime &lastModified);

private:
    struct Job;
    std::unique_ptr<Job> d;
};

} // namespace kivqplayer

#pragma once

#include <QDir>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QTimer;

namespace kivqbase {
class DownloadResourceTask;
class RequestTransport;
} // namespace kivqbase

namespace kivqplayer {

// Fetches single courseware resources from the file service into a local folder while the
// courseware plays: one queue, at most five transfers at once on five reused workers,
// requests for the same id merged, urgent ones first. Every started request ends in exactly
// one loaded(id, code, message); a withdrawn one in none. Codes: 0 saved; 2 a file name that
// is not a plain resource name ("<id>.<extension>", checked like every resource file), or a
// local file that cannot be written; 3 the network layer's failure, or a body whose size
// differs from the listed one; 4 "Timeout" when a transfer receives nothing for the
// deployment limit "resources/stallTimeoutMs" (20000). A file reaches its final name only
// whole and, when a size is listed, with that size; it is not synced, since a cached file is
// checked on use and fetched again. GUI thread.
class ResourceLoader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ResourceLoader)

public:
    struct DownloadRequest
    {
        QString id;
        QString url;
        qint64 size = 0; // 0 or less: not listed
        QString fileName; // relative to the local folder
        int count = 1; // outstanding requesters
    };

    static constexpr int kWorkerCount = 5;

    explicit ResourceLoader(kivqbase::RequestTransport *transport, QObject *parent = nullptr);
    ~ResourceLoader() override;

    QString rootUrl() const { return m_rootUrl; }
    // Running transfers start again from the new root, ahead of the waiting ones.
    void setRootUrl(const QString &url);
    QString localDir() const { return m_localDir.path(); }
    void setLocalDir(const QString &path);

    // The file exists with a size above 0, and with the expected size when that is above 0.
    bool exists(const QString &fileName, qint64 size) const;
    // Queues a request; nothing for an empty id or URL, or (unless forced) a present file.
    void download(const QString &id, const QString &url, qint64 size, const QString &fileName,
                  bool force, bool urgent);
    // Withdraws one requester per id from the waiting requests; running ones go on.
    void cancel(const QSet<QString> &ids);
    // Drops every request and stops every transfer, without a report.
    void cancelAll();

signals:
    void loaded(const QString &id, int code, const QString &message);

private:
    struct Worker
    {
        kivqbase::DownloadResourceTask *task = nullptr;
        QTimer *stall = nullptr;
        QString id; // of the request it runs
    };

    static DownloadRequest *findById(const QList<DownloadRequest *> &list, const QString &id);
    // The absolute path of a plain "<id>.<extension>" name inside the local folder; empty
    // when refused.
    QString finalPath(const QString &fileName) const;
    void startNext();
    void onWorkerFinished(int index);
    void onWorkerFailed(int index, int code, const QString &message);
    void onWorkerStalled(int index);
    // Reports the request its worker ran, removes it and starts the next one.
    void complete(int index, int code, const QString &message);
    void stopWorker(Worker &worker);

    kivqbase::RequestTransport *m_transport;
    QList<Worker> m_workers;
    QString m_rootUrl;
    QDir m_localDir;
    QList<DownloadRequest *> m_waiting;
    QList<DownloadRequest *> m_running;
};

} // namespace kivqplayer

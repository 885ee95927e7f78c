#pragma once

#include "durability.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace kivqbase {

class GuardedReply;

// One file fetched into a temporary file of its own beside the target ("<target>.XXXXXX.tmp",
// readable by its owner only) and renamed over the target when complete, so that the target
// holds the old file or the whole new one; how far that holds is the durability asked. The
// body streams to disk through a bounded buffer; a body that differs from the size its headers
// declare or the expected size (above 0), a redirect the guard refuses or a content encoding
// fails like a cut transfer. Failed or aborted transfers remove the temporary file. Redirects
// are followed hop by hop as GuardedReply allows. A network failure is tried again while
// attempts remain.
class FileTransfer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(FileTransfer)

public:
    struct Source
    {
        QString url;
        int method = 1; // a Request::Method
        QString contentType;
        QMap<QString, QString> headers;
        // The size a list gave, 0 when none did.
        qint64 expectedSize = 0;
    };

    FileTransfer(QNetworkAccessManager *manager, QObject *parent);
    ~FileTransfer() override;

    void start(const Source &source, const QString &target, int attempts, Durability durability);
    void abort();
    qint64 received() const { return m_received; }

signals:
    void progress(qint64 received, qint64 total);
    void succeeded();
    void localFailure();
    // error: the network layer's error number, or the one that stands for a refused reply;
    // text: built from it and the HTTP status.
    void networkFailure(int error, const QString &text);

private:
    void send();
    void sendHop();
    void onReadyRead();
    void onFinished();
    bool commit();
    void discard();

    QNetworkAccessManager *m_manager;
    Source m_source;
    QString m_target;
    QUrl m_hopUrl;
    int m_hopMethod = 1;
    int m_hops = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    QNetworkReply *m_reply = nullptr;
    GuardedReply *m_guard = nullptr;
    Durability m_durability = Durability::Renamed;
    int m_attemptsLeft = 0;
    qint64 m_received = 0;
    bool m_writeFailed = false;
};

} // namespace kivqbase

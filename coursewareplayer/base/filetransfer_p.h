#pragma once

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace kivqbase {

// One file fetched into "<target>.tmp", synced and renamed over the target when complete,
// so that the target holds the old file or the whole new one. Failed or aborted transfers
// remove the temporary file. A network failure is tried again while attempts remain.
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
    };

    FileTransfer(QNetworkAccessManager *manager, QObject *parent);
    ~FileTransfer() override;

    void start(const Source &source, const QString &target, int attempts);
    void abort();
    qint64 received() const { return m_received; }

signals:
    void progress(qint64 received, qint64 total);
    void succeeded();
    void localFailure();
    void networkFailure(int error, const QString &text);

private:
    void send();
    void onReadyRead();
    void onFinished();
    bool commit();
    void discard();

    QNetworkAccessManager *m_manager;
    Source m_source;
    QString m_target;
    QFile m_file;
    QNetworkReply *m_reply = nullptr;
    int m_attemptsLeft = 0;
    qint64 m_received = 0;
    bool m_writeFailed = false;
};

} // namespace kivqbase

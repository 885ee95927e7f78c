#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace qcorvane {

// Fetches one picture over http or https through a borrowed network access manager, bounded
// on the wire, in its decoded size and in how long the transfer may stall (deployment
// settings). Any other address, any failure or excess ends it with a null image.
class PictureFetch : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(PictureFetch)

public:
    explicit PictureFetch(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~PictureFetch() override;

    // Cancels the running fetch first; false, with nothing asked, when url is not fetchable.
    bool fetch(const QString &url);
    bool isRunning() const { return m_reply != nullptr; }
    // Ends the running fetch without a signal.
    void abort();

signals:
    // Once per fetch that was asked, unless aborted.
    void finished(const QImage &picture);

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void fail();
    void release();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_data;
};

} // namespace qcorvane

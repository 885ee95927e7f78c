#pragma once

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QSize>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

namespace qcorvane {

// A picture preview over a coloured background that hides itself when it loses focus. It
// shows a pixmap, or fetches one over http or https: bounded on the wire, in its decoded size
// and in how long the transfer may stall (deployment settings). Any failure leaves the
// preview empty and is not reported.
class ImageWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ImageWidget)

public:
    explicit ImageWidget(const QColor &background, QWidget *parent = nullptr);
    ~ImageWidget() override;

    // Scaled to fit size; a running download goes on.
    void setPixmap(const QPixmap &pixmap, const QSize &size);
    // Empties the preview and cancels the running download first.
    void setPixmap(const QString &url, const QSize &size);
    void abort();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    // Ends the download; the picture shows only when it came whole and decodes.
    void release();

    QLabel *m_imageLabel;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_data;
    QSize m_size;
};

} // namespace qcorvane

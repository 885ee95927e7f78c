#pragma once

#include <QColor>
#include <QFrame>
#include <QSize>

class QLabel;
class QNetworkAccessManager;

namespace qcorvane {

class PictureFetch;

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
    void onFetched(const QImage &picture);

    QLabel *m_imageLabel;
    QNetworkAccessManager *m_manager = nullptr;
    PictureFetch *m_fetch = nullptr;
    QSize m_size;
};

} // namespace qcorvane

#include "imagewidget.h"

#include "corvanesettings.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

// What the reply may hold back before it is read; it reads no faster than the preview takes.
constexpr qint64 kReadBufferBytes = 64 * 1024;

bool fetchable(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QImage decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt 5's reader takes no allocation limit, so the size a picture declares is checked
    // before it is decoded; a picture that does not declare one is not decoded.
    const QSize size = reader.size();
    if (!size.isValid()
        || qint64(size.width()) * size.height() * 4 > DeploymentSettings::pictureDecodeByteLimit())
        return QImage();
    return reader.read();
}

QPixmap fitted(const QPixmap &pixmap, const QSize &size)
{
    return pixmap.isNull() ? pixmap
                           : pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ImageWidget::ImageWidget(const QColor &background, QWidget *parent)
    : QFrame(parent)
    , m_imageLabel(new QLabel(this))
{
    setStyleSheet(QStringLiteral("background-color:%1;").arg(background.name(QColor::HexArgb)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageLabel->setScaledContents(false);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setFocusPolicy(Qt::NoFocus);
    m_imageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageLabel);
}

ImageWidget::~ImageWidget()
{
    abort();
}

void ImageWidget::setPixmap(const QPixmap &pixmap, const QSize &size)
{
    m_imageLabel->setPixmap(fitted(pixmap, size));
}

void ImageWidget::setPixmap(const QString &url, const QSize &size)
{
    m_imageLabel->setPixmap(QPixmap());
    abort();
    const QUrl target(url);
    if (url.isEmpty() || !fetchable(target))
        return;
    m_size = size;
    m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(target);
    request.setTransferTimeout(DeploymentSettings::pictureStallMs());
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ImageWidget::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &ImageWidget::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ImageWidget::onFinished);
}

void ImageWidget::abort()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply;
    delete m_manager;
    m_reply = nullptr;
    m_manager = nullptr;
    m_data.clear();
}

void ImageWidget::onMetaDataChanged()
{
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > DeploymentSettings::pictureByteLimit())
        release();
}

void ImageWidget::onReadyRead()
{
    const qint64 limit = DeploymentSettings::pictureByteLimit();
    m_data.append(m_reply->read(limit + 1 - m_data.size()));
    if (m_data.size() > limit)
        release();
}

void ImageWidget::onFinished()
{
    const bool transferred = m_reply->error() == QNetworkReply::NoError;
    if (transferred)
        onReadyRead();
    if (!m_reply)
        return;
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const bool whole
        = transferred && (!declared.isValid() || declared.toLongLong() == m_data.size());
    const QByteArray data = whole ? m_data : QByteArray();
    release();
    if (whole)
        m_imageLabel->setPixmap(fitted(QPixmap::fromImage(decode(data)), m_size));
}

void ImageWidget::release()
{
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_manager->deleteLater();
    m_reply = nullptr;
    m_manager = nullptr;
    m_data.clear();
}

void ImageWidget::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    hide();
}

} // namespace qcorvane

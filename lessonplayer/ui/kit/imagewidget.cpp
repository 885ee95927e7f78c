/*
 * Shows a scaled picture in a centred label, given directly or fetched by a PictureFetch with a
 * network manager of its own. Starting a fetch drops the one before, so at most one can deliver.
 * Between calls m_fetch and m_manager are either both set or both null, which makes abort()
 * harmless when nothing runs.
 */
#include "imagewidget.h"

#include "picturefetch.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

// Keeps the proportions: 400 by 200 into 100 by 100 gives 100 by 50. A null pixmap is passed
// through, as QPixmap::scaled would print a warning for it.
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

// If a download is still running, its picture replaces this one when it arrives.
void ImageWidget::setPixmap(const QPixmap &pixmap, const QSize &size)
{
    m_imageLabel->setPixmap(fitted(pixmap, size));
}

void ImageWidget::setPixmap(const QString &url, const QSize &size)
{
    m_imageLabel->setPixmap(QPixmap());
    abort();
    // Kept for onFetched, which scales the picture only once it is there.
    m_size = size;
    m_manager = new QNetworkAccessManager(this);
    m_fetch = new PictureFetch(m_manager, this);
    connect(m_fetch, &PictureFetch::finished, this, &ImageWidget::onFetched);
    if (!m_fetch->fetch(url))
        abort();
}

void ImageWidget::abort()
{
    // The fetch first: the manager deletes its replies when it goes.
    delete m_fetch;
    delete m_manager;
    m_fetch = nullptr;
    m_manager = nullptr;
}

void ImageWidget::onFetched(const QImage &picture)
{
    // The fetch is still in its signal: it and its manager go once it has returned.
    m_fetch->deleteLater();
    m_manager->deleteLater();
    m_fetch = nullptr;
    m_manager = nullptr;
    // A null picture becomes a null pixmap and leaves the label empty.
    m_imageLabel->setPixmap(fitted(QPixmap::fromImage(picture), m_size));
}

void ImageWidget::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    hide();
}

} // namespace qcorvane

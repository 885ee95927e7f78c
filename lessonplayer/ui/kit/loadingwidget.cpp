#include "loadingwidget.h"

#include <QLabel>
#include <QMovie>
#include <QPaintEvent>
#include <QPainter>

namespace qcorvane {

LoadingWidget::LoadingWidget(const QString &moviePath, const QSize &movieSize,
                             const QColor &background, QWidget *parent)
    : QFrame(parent)
    , m_background(background)
{
    if (!moviePath.isEmpty()) {
        m_movieLabel = new QLabel(this);
        m_movieLabel->setFixedSize(movieSize);
        m_movieLabel->setScaledContents(true);
        m_movieLabel->setMovie(new QMovie(moviePath, QByteArray(), this));
    }
    setStyleSheet(QStringLiteral("background-color:%1;").arg(background.name(QColor::HexArgb)));
    // An opaque frame paints its own background, so that Qt need not paint what it covers
    // (over the lesson's player, the whole player at every change while it loads).
    setAttribute(Qt::WA_OpaquePaintEvent, background.alpha() == 255);
}

void LoadingWidget::paintEvent(QPaintEvent *event)
{
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        QPainter(this).fillRect(event->rect(), m_background);
    QFrame::paintEvent(event);
}

void LoadingWidget::start()
{
    if (m_movieLabel)
        m_movieLabel->movie()->start();
}

void LoadingWidget::stop()
{
    if (m_movieLabel)
        m_movieLabel->movie()->stop();
}

void LoadingWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_movieLabel)
        m_movieLabel->move((width() - m_movieLabel->width()) / 2,
                           (height() - m_movieLabel->height()) / 2);
}

} // namespace qcorvane

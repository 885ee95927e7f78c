/*
 * Lays the delete button inside the picture label, so that it appears over the picture, and passes
 * its click straight on as deleteImg. Enter and leave events show and hide that button. The pixmap
 * is kept beside the label, which only stretches it for display.
 */
#include "imageaddwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcorvane {

namespace {

const QColor kGround(0x36, 0x36, 0x36);

} // namespace

ImageAddWidget::ImageAddWidget(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_delete(new QPushButton(m_picture))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The margins and the picture add up to this height: 10 + 68 + 6 = 84.
    setFixedSize(120, 84);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 6);
    m_picture->setObjectName(QStringLiteral("picGrab"));
    m_picture->setFixedSize(120, 68);
    // Stretches to 120 by 68 whatever the proportions; pixmap() still returns the picture as it
    // was set.
    m_picture->setScaledContents(true);
    layout->addWidget(m_picture);
    auto *onPicture = new QHBoxLayout(m_picture);
    m_delete->setObjectName(QStringLiteral("deleteImgBtn"));
    m_delete->hide();
    onPicture->addWidget(m_delete);
    connect(m_delete, &QPushButton::clicked, this, &ImageAddWidget::deleteImg);
}

void ImageAddWidget::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_picture->setPixmap(pixmap);
}

void ImageAddWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_delete->show();
}

void ImageAddWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_delete->hide();
}

void ImageAddWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kGround);
    painter.setBrush(kGround);
    // The tip is at y 0 and the base at y 3, where the rounded ground starts, so the two join.
    const QPointF pointer[] = { { 3, 3 }, { 8, 0 }, { 13, 3 } };
    painter.drawPolygon(pointer, 3);
    painter.drawRoundedRect(QRectF(0, 3, width(), height() - 3), 3, 3);
}

} // namespace qcorvane

/*
 * Paints a button from a status, a percentage and the hover state. setStatus stores the first two
 * and asks for a repaint, the enter and leave events keep the hover flag, and paintEvent turns
 * them into a picture with an arc on top.
 */
#include "downloadstatusbutton.h"

#include "lessondownload.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace qcorvane {

namespace {

// Paused and hovered gives "downloading_hover.png". A status with no picture gives an empty path,
// which paintEvent takes as nothing to draw.
QString iconPath(int status, bool hovered)
{
    QString name;
    switch (status) {
    case LessonDownload::Waiting:
        name = QStringLiteral("waiting");
        break;
    // The picture shows what a click does: pausing a download, resuming a paused one.
    case LessonDownload::Downloading:
        name = QStringLiteral("paused");
        break;
    case LessonDownload::Paused:
        name = QStringLiteral("downloading");
        break;
    case LessonDownload::Failure:
        name = QStringLiteral("failure");
        break;
    default:
        return QString();
    }
    return QStringLiteral(":/corvane/style/images/download/") + name
        + (hovered ? QStringLiteral("_hover.png") : QStringLiteral(".png"));
}

} // namespace

DownloadStatusButton::DownloadStatusButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setMouseTracking(true);
}

void DownloadStatusButton::setStatus(int status, int percent)
{
    m_status = status;
    m_percent = qBound(0, percent, 100);
    update();
}

void DownloadStatusButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
}

void DownloadStatusButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
}

void DownloadStatusButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect();
    const QString path = iconPath(m_status, m_hovered);
    if (!path.isEmpty())
        painter.drawPixmap(area, QPixmap(path));
    // Waiting and failed lessons show the picture alone, as does a share of 0.
    if (m_percent <= 0
        || (m_status != LessonDownload::Downloading && m_status != LessonDownload::Paused))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(QColor(QStringLiteral("#49B849"))), 1.0, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    // One pixel in on each side, so the pen's width stays inside the contents.
    const QRectF ring(area.x() + 1, area.y() + 1, area.width() - 2, area.height() - 2);
    // drawArc counts sixteenths of a degree anticlockwise from three o'clock. At 25 percent the
    // sweep is 90, so the arc starts at 0 and spans 1440, from three back up to twelve; a growing
    // share moves the start clockwise.
    const double sweep = m_percent * 3.6;
    painter.drawArc(ring, int((90 - sweep) * 16), int(sweep * 16));
}

} // namespace qcorvane

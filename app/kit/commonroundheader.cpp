/*
 * Paints a picture file as a circle through two cached pixmaps, the source as read and the round
 * one cut from it. setHeadImage only clears both; paintEvent fills in what is missing, so later
 * paints can reuse them.
 */
#include "commonroundheader.h"

#include "pixmapfactory.h"

#include <QPainter>
#include <QStyleOption>

CommonRoundHeader::CommonRoundHeader(QWidget *parent)
    : QWidget(parent)
{
}

void CommonRoundHeader::setHeadImage(const QString &path, bool force)
{
    if (!force && path == m_imagePath)
        return;
    m_imagePath = path;
    m_sourcePixmap = QPixmap();
    m_roundPixmap = QPixmap();
    m_loadId = -1;
    update();
}

void CommonRoundHeader::onPixmapLoadFromFile(int taskId, QPixmap pixmap)
{
    if (taskId != m_loadId)
        return;
    disconnect(PixmapFactory::instance(), &PixmapFactory::onPixmapLoadFromFile, this,
               &CommonRoundHeader::onPixmapLoadFromFile);
    m_sourcePixmap = pixmap;
    update();
}

void CommonRoundHeader::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void CommonRoundHeader::paintEvent(QPaintEvent *)
{
    PixmapFactory *factory = PixmapFactory::instance();
    // As long as the source stays null, each paint tries the file again.
    if (m_loadId == -1 && m_sourcePixmap.isNull() && !m_imagePath.isEmpty())
        m_sourcePixmap = factory->createFromFilePathSyn(m_imagePath);
    const double ratio = devicePixelRatioF();
    // A change of pixel ratio, say from 1 to 2, cuts the circle anew from the kept source without
    // reading the file.
    if (!m_sourcePixmap.isNull()
        && (m_roundPixmap.isNull() || m_roundPixmap.devicePixelRatioF() != ratio))
        m_roundPixmap = factory->createDpiRoundPixmapSyn(m_sourcePixmap, size(), false, ratio);
    QPainter painter(this);
    if (m_roundPixmap.isNull() || m_imagePath.isEmpty()) {
        // A QWidget subclass with its own paintEvent has to draw its style-sheet background
        // itself.
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        return;
    }
    painter.drawPixmap(0, 0, m_roundPixmap);
}

/*
 * Centres an optional animated label on a coloured frame; the label exists only when a movie path
 * was given, so start, stop and resizeEvent each test the pointer first.
 */
#include "loadingwidget.h"

#include <QLabel>
#include <QMovie>

namespace qcorvane {

LoadingWidget::LoadingWidget(const QString &moviePath, const QSize &movieSize,
                             const QColor &background, QWidget *parent)
    : QFrame(parent)
{
    if (!moviePath.isEmpty()) {
        m_movieLabel = new QLabel(this);
        m_movieLabel->setFixedSize(movieSize);
        m_movieLabel->setScaledContents(true);
        m_movieLabel->setMovie(new QMovie(moviePath, QByteArray(), this));
    }
    // HexArgb keeps the alpha: black at alpha 128 becomes #80000000, where the plain name would
    // drop it.
    setStyleSheet(QStringLiteral("background-color:%1;").arg(background.name(QColor::HexArgb)));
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

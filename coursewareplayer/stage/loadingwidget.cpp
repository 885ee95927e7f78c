/*
 * Steps through numbered pictures on a timer of 125 ms. start() and stop() record whether the
 * animation is wanted, while the show and hide events say whether it can be seen, and the timer
 * runs when both hold. The frame number outlives either kind of halt.
 */
#include "loadingwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace kivqplayer {

namespace {

constexpr int kFrameMs = 125;

} // namespace

LoadingWidget::LoadingWidget(const QString &pattern, const QSize &frameSize, int lastFrame,
                             QWidget *parent)
    : QFrame(parent)
    , m_pattern(pattern)
    , m_lastFrame(lastFrame)
    , m_picture(new QLabel(this))
    , m_timer(new QTimer(this))
{
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setScaledContents(true);
    m_picture->setFixedSize(frameSize);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &LoadingWidget::showNextFrame);
}

void LoadingWidget::start()
{
    m_started = true;
    // On a hidden widget only the wish is recorded; showEvent() starts the timer later.
    if (isVisible())
        m_timer->start();
}

void LoadingWidget::stop()
{
    m_started = false;
    m_timer->stop();
}

void LoadingWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_started)
        m_timer->start();
}

// No frames are drawn for a mask nobody sees, also when only a parent was hidden.
void LoadingWidget::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_timer->stop();
}

void LoadingWidget::showNextFrame()
{
    // The count moves before the picture is drawn: with a last frame of 2 the ticks draw 1, 2, 0,
    // 1.
    m_frame = m_frame < m_lastFrame ? m_frame + 1 : 0;
    // A missing picture shows nothing for this frame.
    const QPixmap picture(m_pattern.arg(m_frame));
    m_picture->setPixmap(picture.isNull() ? picture
                                          : picture.scaled(m_picture->size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
}

} // namespace kivqplayer

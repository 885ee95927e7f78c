/*
 * Animates two still pictures by a timer and a clock. startLayerAnimation stores the pictures and
 * the starting point, timer ticks advance the motion through step, and paintEvent draws the
 * current state. When step reports the end, finish stops the timer and sends the finishing signal;
 * stopAnimation and destruction in mid-motion send it too, so a receiver is not left waiting.
 */
#include "animationdialogpopuplayer.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int kStepMs = 16;

} // namespace

AnimationDialogPopupLayer::AnimationDialogPopupLayer(QWidget *parent)
    : QOpenGLWidget(parent)
{
}

AnimationDialogPopupLayer::~AnimationDialogPopupLayer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
        m_animating = false;
        emit layerAnimationFinished();
    }
}

void AnimationDialogPopupLayer::startLayerAnimation(const QPixmap &hostSnapshot,
                                                    const QPixmap &dialogSnapshot,
                                                    DialogPopupType type)
{
    m_hostSnapshot = hostSnapshot;
    m_dialogSnapshot = dialogSnapshot;
    const double ratio = devicePixelRatioF();
    // Sizes are kept in logical pixels: a picture 600 pixels wide at ratio 2 gives 300.
    m_dialogWidth = dialogSnapshot.width() / ratio;
    m_dialogHeight = dialogSnapshot.height() / ratio;
    m_type = type;
    m_alpha = 1;
    m_hostOffset = 0;
    if (type == DialogPopupSlideFromRight) {
        m_position = QPoint(width(), 0);
    } else {
        m_position = QPoint((hostSnapshot.width() - static_cast<int>(m_dialogWidth)) / 2,
                            hostSnapshot.height());
    }
    startAnimation();
}

void AnimationDialogPopupLayer::startAnimation()
{
    if (m_timerId != 0)
        return;
    m_steps = 0;
    m_clock.start();
    m_timerId = startTimer(kStepMs, Qt::PreciseTimer);
    m_animating = true;
    update();
    emit layerAnimationStarted();
}

void AnimationDialogPopupLayer::stopAnimation()
{
    if (m_timerId == 0)
        return;
    finish();
}

void AnimationDialogPopupLayer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QOpenGLWidget::timerEvent(event);
    // The motion keeps to the clock: a frame that took longer than a tick (a slow display)
    // is followed by the steps that fell due meanwhile, then one paint.
    const qint64 due = qMax<qint64>(m_steps + 1, m_clock.elapsed() / kStepMs);
    // A tick makes at least one step: with 3 steps done, 50 ms on the clock give 4, while 100 ms
    // give 6 and so three steps before the paint.
    while (m_steps < due) {
        ++m_steps;
        if (!step())
            return finish();
    }
    update();
}

bool AnimationDialogPopupLayer::step()
{
    // From 1, alpha takes 26 steps to reach 255 (25 steps give 251), and the motion cannot end
    // sooner, however short the way.
    m_alpha = m_alpha <= 245 ? m_alpha + 10 : 255;
    if (m_type == DialogPopupRiseFromBottom) {
        m_position.setX((width() - static_cast<int>(m_dialogWidth)) / 2);
        const int target = (height() - static_cast<int>(m_dialogHeight)) / 2;
        // A quarter of the remaining way, but at least one pixel: 100 gives 25, 7 gives 1.
        const int move = qMax(1, (m_position.y() - target) / 4);
        m_position.ry() -= move;
        if (m_alpha < 255 || m_position.y() > target)
            return true;
        // If the way is used up before alpha reaches 255, the picture moves on past the target;
        // this puts it back.
        m_position.setY(target);
        return false;
    }
    m_position.setY(0);
    const int move = qMax(1, m_position.x() / 5);
    m_position.rx() -= move;
    // The host drifts only while the dialog has 30 pixels or more to go: 30 / 5 is 6, 29 / 5 is 5.
    if (move > 5)
        m_hostOffset -= 5;
    if (m_alpha < 255 || m_position.x() > 0)
        return true;
    m_position.setX(0);
    return false;
}

void AnimationDialogPopupLayer::finish()
{
    killTimer(m_timerId);
    m_timerId = 0;
    // Cleared before the last paint and the signal, so the dialog's picture is no longer drawn and
    // receivers find isAnimating() false.
    m_animating = false;
    update();
    emit layerAnimationFinished();
}

void AnimationDialogPopupLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect whole(0, 0, width(), height());
    if (m_type == DialogPopupSlideFromRight)
        painter.drawPixmap(QRect(m_hostOffset, 0, width(), height()), m_hostSnapshot);
    else
        painter.drawPixmap(whole, m_hostSnapshot);
    if (m_type == DialogPopupRiseFromBottom)
        painter.fillRect(whole, QColor(0, 0, 0, m_alpha * 153 / 255));
    if (m_animating) {
        painter.drawPixmap(QRect(m_position.x(), m_position.y(),
                                 static_cast<int>(std::lround(m_dialogWidth)),
                                 static_cast<int>(std::lround(m_dialogHeight))),
                           m_dialogSnapshot);
    }
}

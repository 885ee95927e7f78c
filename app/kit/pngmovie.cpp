/*
 * Advances a frame index on a timer and paints the matching picture of a shared PngAnimation.
 * m_stopped records what the caller asked for, while m_timerId tells whether the timer is running;
 * hiding ends the timer but leaves m_stopped alone, so showing can resume. Each tick goes from
 * timerEvent to onAnimationTimerProc, which moves the index and requests a repaint.
 */
#include "pngmovie.h"

#include "pnganimation.h"

#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>

PngMovie::PngMovie(QWidget *parent)
    : QWidget(parent)
{
}

PngMovie::~PngMovie()
{
    // The animation may be shared with other movies, so the reference is given back instead of
    // deleting the object.
    if (m_animation)
        m_animation->release();
    if (m_timerId != -1)
        killTimer(m_timerId);
}

void PngMovie::setFrames(const QVector<QString> &frames)
{
    if (m_animation)
        m_animation->release();
    m_animation = PngAnimation::createPngAnimation(frames);
}

void PngMovie::setSpeed(int ms)
{
    m_speed = ms;
    if (m_stopped)
        return;
    // A running timer keeps its old interval, so it is replaced, which also restarts playback from
    // the first frame.
    stopAnimationTimer();
    startAnimationTimer();
}

void PngMovie::start()
{
    m_stopped = false;
    startAnimationTimer();
    update();
}

void PngMovie::stop()
{
    m_stopped = true;
    stopAnimationTimer();
    update();
}

void PngMovie::startAnimationTimer()
{
    if (m_timerId != -1)
        return;
    m_timerId = startTimer(m_speed, Qt::CoarseTimer);
    // The first tick increments this to 0, so frame 0 gets a full interval; until then paintEvent
    // draws -1 as frame 0.
    m_currentFrame = -1;
}

void PngMovie::stopAnimationTimer()
{
    if (m_timerId == -1)
        return;
    killTimer(m_timerId);
    m_timerId = -1;
    m_currentFrame = 0;
}

void PngMovie::onAnimationTimerProc()
{
    // A movie started while hidden ends its timer at the first tick, and showEvent starts it again
    // because m_stopped is still false.
    if (!isVisible() || !m_animation || m_animation->getFrameCount() == 0) {
        stopAnimationTimer();
        return;
    }
    ++m_currentFrame;
    if (m_currentFrame >= m_animation->getFrameCount()) {
        m_currentFrame = 0;
        if (!m_loop) {
            // The state is settled before the signal goes out, so a slot sees a stopped movie and
            // may call start() again.
            m_stopped = true;
            stopAnimationTimer();
            update();
            emit onAnimationPlayEnd();
            return;
        }
    }
    update();
}

void PngMovie::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        onAnimationTimerProc();
    else
        QWidget::timerEvent(event);
}

void PngMovie::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_animation || m_stopped || m_animation->getFrameCount() == 0) {
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        return;
    }
    m_animation->render(&painter, m_currentFrame == -1 ? 0 : m_currentFrame, 0, 0, width(),
                        height());
}

void PngMovie::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_stopped)
        startAnimationTimer();
}

void PngMovie::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopAnimationTimer();
}

DataLoadingSmall::DataLoadingSmall(QWidget *parent)
    : PngMovie(parent)
{
    QVector<QString> frames;
    // The files are numbered from 1, the frame indexes from 0. Eight frames at 100 ms make a cycle
    // of about 0.8 seconds.
    for (int i = 1; i <= 8; ++i)
        frames.append(QStringLiteral(":/res/common/loading/data_loading%1.png").arg(i));
    setFrames(frames);
    setLoop(true);
    setSpeed(100);
    start();
}

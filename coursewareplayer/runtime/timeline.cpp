/*
 * Advances a story position from one of two sources: the own timer, whose timeouts pass through
 * advance(), or the player's position signals. Both end in increasePosition(), which keeps the
 * totals, reports the time and stops the clock at the duration. m_autoTimer decides which source
 * start() and resume() choose, and the player's begin and end signals switch between them. The
 * player is connected from start() until stop(), pauses included. Listeners may call back into the
 * clock, so the state is checked again after signals.
 */
#include "timeline.h"

#include "abstractlinemediaplayer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace kivqplayer {

namespace {

// Steps this far apart mean the process was suspended or the event loop blocked.
constexpr qint64 kGap = 1000;

// A freshly started timer reports its start relative to the clock's fixed reference point, so
// values from separate calls can be subtracted.
qint64 monotonicNow()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

} // namespace

Timeline::Timeline(kiv::AbstractLineMediaPlayer *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_now(monotonicNow)
{
}

Timeline::~Timeline() = default;

void Timeline::setTimeSource(TimeSource now)
{
    // An empty function brings back the default, since calling an empty std::function would throw.
    m_now = now ? std::move(now) : TimeSource(monotonicNow);
}

void Timeline::setInterval(int interval)
{
    m_interval = interval;
    if (m_timer)
        m_timer->setInterval(interval);
}

void Timeline::setSpeed(double speed)
{
    // increasePosition() divides by the speed, so zero must never be stored.
    if (std::isfinite(speed) && speed > 0)
        m_speed = speed;
}

void Timeline::setAutoTimerAfterPlayMedia(bool autoTimer, bool startNow)
{
    m_autoTimer = autoTimer;
    if (autoTimer && startNow && m_state == Running && !m_timerActive)
        startTimer();
}

void Timeline::start()
{
    if (m_state == Running)
        return;
    if (m_state == Paused) {
        m_state = Running;
        emit stateChanged(Running, Paused);
    } else {
        // At the end, or with a duration of 0, there is nothing to play and the clock stays
        // stopped.
        if (m_position >= m_duration)
            return;
        // Only a start from the stopped state connects. A paused clock is still connected, and a
        // second connection would deliver each player signal twice.
        connectPlayer();
        m_state = Running;
        emit stateChanged(Running, Stopped);
    }
    if (m_state == Running)
        followMediaOrStartTimer();
}

void Timeline::pause()
{
    if (m_state != Running)
        return;
    m_state = Paused;
    stopTimer(true);
    // The final step may have reached the end and stopped the clock.
    if (m_state == Paused)
        emit stateChanged(Paused, Running);
}

void Timeline::resume()
{
    if (m_state != Paused)
        return;
    m_state = Running;
    emit stateChanged(Running, Paused);
    if (m_state == Running)
        followMediaOrStartTimer();
}

void Timeline::stop()
{
    if (m_state == Stopped)
        return;
    const int previous = m_state;
    disconnectPlayer();
    // The clock counts as stopped before the final step, which then cannot stop it again.
    m_state = Stopped;
    stopTimer(true);
    m_autoTimer = true;
    emit stateChanged(Stopped, previous);
}

void Timeline::seek(qint64 position, bool force)
{
    const qint64 target = qBound<qint64>(0, position, m_duration);
    if (target == m_position && !force)
        return;
    // The running step is dropped without being counted, because the target replaces the position
    // anyway.
    const bool timerWasActive = m_timerActive;
    if (m_timerActive) {
        m_timerActive = false;
        m_timer->stop();
    }
    m_position = m_bufferPosition = target;
    // Reset before the signals, so a listener can still hand the clock to the media by switching
    // it off; the check below then sees that choice.
    m_autoTimer = true;
    emit currentTimeChanged(target, 1);
    emit bufferChanged(target);
    if (!m_autoTimer && m_player) {
        m_mediaPosition = m_player->position();
        m_mediaBufferPosition = m_player->bufferPosition();
    } else if (timerWasActive && m_state == Running) {
        // Time spent in the listeners is left out of the next step.
        m_lastTime = m_now();
        m_timerActive = true;
        m_timer->start();
    }
    // Written again because a listener may have moved the position during the signals.
    m_position = m_bufferPosition = target;
    if (target == m_duration)
        stop();
}

void Timeline::discard()
{
    m_mediaPosition = 0;
    m_mediaBufferPosition = 0;
    m_playDuration = 0;
    m_studyDuration = 0;
    m_durationCounting = false;
}

void Timeline::startTimer()
{
    if (m_position >= m_duration || m_timerActive)
        return;
    m_timerActive = true;
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(m_interval);
        connect(m_timer, &QTimer::timeout, this, &Timeline::onTimerTimeout);
    }
    m_timer->stop();
    m_lastTime = m_now();
    m_timer->start();
    if (m_allowInterrupted && m_player)
        m_player->notifyOtherBeginToPlay();
}

void Timeline::stopTimer(bool addElapsed)
{
    if (!m_timer || !m_timerActive)
        return;
    // Cleared before the final step: that step can reach the end and call stop(), which then finds
    // no active timer and does not count the time twice.
    m_timerActive = false;
    m_timer->stop();
    // The last partial step counts like any other step.
    if (addElapsed)
        advance(m_now() - m_lastTime);
}

void Timeline::increasePosition(qint64 delta)
{
    if (delta <= 0 || m_position >= m_duration)
        return;
    m_position += delta;
    // The delta is story time, so dividing by the speed gives real time. At speed 2 a step of 25
    // ms arrives as 50 and adds 25 to the play duration and 50 to the study duration.
    if (m_durationCounting) {
        m_playDuration += static_cast<qint64>(delta / m_speed);
        m_studyDuration += delta;
    }
    if (m_position < m_duration) {
        emit currentTimeChanged(m_position, 0);
        return;
    }
    // From 9990 with a duration of 10000, a delta of 50 lands on 10000, which is reported before
    // the clock stops.
    m_position = m_duration;
    emit currentTimeChanged(m_duration, 0);
    stop();
}

void Timeline::increaseBufferPosition(qint64 delta)
{
    if (delta <= 0 || m_bufferPosition >= m_duration)
        return;
    m_bufferPosition = qMin(m_bufferPosition + delta, m_duration);
    emit bufferChanged(m_bufferPosition);
}

void Timeline::onTimerTimeout()
{
    // A timeout that was already due when the timer stopped adds nothing.
    if (!m_timerActive)
        return;
    const qint64 now = m_now();
    const qint64 elapsed = now - m_lastTime;
    // Moved on even when advance() rejects the step, so a long gap is dropped for good and not
    // added to the next one.
    m_lastTime = now;
    advance(elapsed);
}

void Timeline::advance(qint64 elapsed)
{
    if (elapsed > 0 && elapsed < kGap)
        increasePosition(static_cast<qint64>(elapsed * m_speed));
}

void Timeline::onPlayerBeginToPlay()
{
    if (m_state != Running)
        return;
    // Books the timer's share up to now before the media take over; this can already end the
    // story.
    stopTimer(true);
    m_mediaPlaying = true;
    if (m_player) {
        m_mediaPosition = m_player->position();
        m_mediaBufferPosition = m_player->bufferPosition();
    }
}

void Timeline::onPlayerPositionChanged(qlonglong position)
{
    // Only progress past the highest position seen counts. After 3000, a report of 2900 is ignored
    // and one of 3040 adds 40.
    if (m_state != Running || !m_mediaPlaying || position <= m_mediaPosition)
        return;
    const qint64 delta = position - m_mediaPosition;
    m_mediaPosition = position;
    increasePosition(delta);
}

void Timeline::onPlayerEndPlay()
{
    // With m_autoTimer off the clock stands still after the media until the timer is started from
    // outside.
    if (m_state == Running && m_autoTimer)
        startTimer();
    m_mediaPlaying = false;
}

void Timeline::onPlayerBufferChanged(qlonglong position)
{
    if (!m_mediaPlaying || position <= m_mediaBufferPosition)
        return;
    const qint64 delta = position - m_mediaBufferPosition;
    m_mediaBufferPosition = position;
    increaseBufferPosition(delta);
}

void Timeline::connectPlayer()
{
    if (!m_player)
        return;
    connect(m_player, &kiv::AbstractLineMediaPlayer::beginToPlay, this,
            &Timeline::onPlayerBeginToPlay);
    connect(m_player, &kiv::AbstractLineMediaPlayer::positionChanged, this,
            &Timeline::onPlayerPositionChanged);
    connect(m_player, &kiv::AbstractLineMediaPlayer::endPlay, this, &Timeline::onPlayerEndPlay);
    // A player error ends the clock instead of leaving it waiting for positions.
    connect(m_player, &kiv::AbstractLineMediaPlayer::error, this, &Timeline::stop);
    connect(m_player, &kiv::AbstractLineMediaPlayer::bufferChanged, this,
            &Timeline::onPlayerBufferChanged);
}

void Timeline::disconnectPlayer()
{
    // Cuts only the connections from the player to this clock; other receivers keep theirs.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
}

void Timeline::followMediaOrStartTimer()
{
    if (m_player && !m_autoTimer) {
        // Takes the player's present position as the base, so only movement from here on counts.
        m_mediaPosition = m_player->position();
        m_mediaBufferPosition = m_player->bufferPosition();
    } else {
        startTimer();
    }
}

} // namespace kivqplayer

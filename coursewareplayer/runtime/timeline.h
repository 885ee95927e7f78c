#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace kiv {
class AbstractLineMediaPlayer;
}

namespace kivqplayer {

// The clock of one story: the story time in milliseconds between 0 and the duration, moved by
// its own 25 ms timer (elapsed time times the speed) or, while the primary media play, by
// following the line media player's position. States: 0 running, 1 paused, 2 stopped. It also
// sums the play duration (advance over speed) and the study duration (advance) while duration
// counting is on. "Now" comes from one replaceable source, so tests step frozen time. GUI
// thread only.
class Timeline : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Timeline)

public:
    enum State { Running = 0, Paused = 1, Stopped = 2 };
    // Milliseconds of a monotonic clock.
    using TimeSource = std::function<qint64()>;

    // The player is held weakly; without it the clock runs on its own timer.
    explicit Timeline(kiv::AbstractLineMediaPlayer *player, QObject *parent = nullptr);
    ~Timeline() override;

    void setTimeSource(TimeSource now);

    qint64 position() const { return m_position; }
    qint64 bufferPosition() const { return m_bufferPosition; }
    qint64 duration() const { return m_duration; }
    // The position is not clamped.
    void setDuration(qint64 duration) { m_duration = duration; }
    int state() const { return m_state; }
    int interval() const { return m_interval; }
    void setInterval(int interval);
    double speed() const { return m_speed; }
    // A speed of 0 or less, or one that is not finite, is ignored.
    void setSpeed(double speed);
    qint64 playDuration() const { return m_playDuration; }
    qint64 studyDuration() const { return m_studyDuration; }
    bool isDurationCounting() const { return m_durationCounting; }
    void setDurationCounting(bool counting) { m_durationCounting = counting; }
    bool isAllowInterrupted() const { return m_allowInterrupted; }
    // When set, starting the own timer makes the other media players of the process stop.
    void setAllowInterrupted(bool allow) { m_allowInterrupted = allow; }
    // true: the own timer is the time source; false: the clock follows the media.
    bool isAutoTimerAfterPlayMedia() const { return m_autoTimer; }
    void setAutoTimerAfterPlayMedia(bool autoTimer, bool startNow);

    void start();
    void pause();
    void resume();
    void stop();
    // Clamped to [0, duration]; the same position without force does nothing.
    void seek(qint64 position, bool force);
    // A new study: the durations and the media positions return to 0, counting goes off.
    void discard();

    void startTimer();
    // With addElapsed the time since the last step is added as a final step.
    void stopTimer(bool addElapsed);
    void increasePosition(qint64 delta);
    void increaseBufferPosition(qint64 delta);

signals:
    // reason 0: the time advanced by playing; 1: a seek set it.
    void currentTimeChanged(qlonglong current_time, int reason);
    void bufferChanged(qlonglong buffer_pos);
    void stateChanged(int new_state, int previous_state);

private slots:
    void onTimerTimeout();
    void onPlayerBeginToPlay();
    void onPlayerPositionChanged(qlonglong position);
    void onPlayerEndPlay();
    void onPlayerBufferChanged(qlonglong position);

private:
    void connectPlayer();
    void disconnectPlayer();
    void followMediaOrStartTimer();
    void advance(qint64 elapsed);

    QPointer<kiv::AbstractLineMediaPlayer> m_player;
    int m_interval = 25;
    int m_state = Stopped;
    qint64 m_position = 0;
    qint64 m_bufferPosition = 0;
    qint64 m_duration = 0;
    QTimer *m_timer = nullptr;
    qint64 m_lastTime = 0;
    bool m_timerActive = false;
    qint64 m_mediaPosition = 0;
    qint64 m_mediaBufferPosition = 0;
    double m_speed = 1.0;
    bool m_autoTimer = true;
    bool m_mediaPlaying = false;
    qint64 m_playDuration = 0;
    qint64 m_studyDuration = 0;
    bool m_durationCounting = true;
    bool m_allowInterrupted = true;
    TimeSource m_now;
};

} // namespace kivqplayer

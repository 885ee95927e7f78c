#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

// The position of one stream in the medium, kept in microseconds and read in milliseconds.
// While audio plays, the samples the mixer hands to the device drive it; without audio it is
// the wall clock times the speed. During play it only moves forward.
class MediaClock
{
public:
    MediaClock();

    void reset(int64_t ms);
    void setRunning(bool running);
    bool isRunning() const;
    void setSpeed(double speed);
    double speed() const;
    void setAudioMaster(bool audioMaster);
    bool isAudioMaster() const;
    // The mixer sends the medium from fromUs to toUs to the device now.
    void audioPlayed(int64_t fromUs, int64_t toUs);

    int64_t now() const;

private:
    using Clock = std::chrono::steady_clock;
    int64_t computeLocked(Clock::time_point at) const;
    void anchorLocked(int64_t us, Clock::time_point at);
    void switchLocked(bool *flag, bool value);

    mutable std::mutex m_mutex;
    Clock::time_point m_anchorTime;
    int64_t m_anchorUs = 0;
    int64_t m_anchorEndUs = 0;
    mutable int64_t m_lastUs = 0;
    double m_speed = 1.0;
    bool m_running = false;
    bool m_audioMaster = false;
};

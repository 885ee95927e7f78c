#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

// The position of one stream in milliseconds of the medium. While audio plays, the samples
// the mixer hands to the device drive it; without audio it is the wall clock times the speed.
// During play it only moves forward.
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
    // The mixer sends the media from fromMs to toMs to the device now.
    void audioPlayed(int64_t fromMs, int64_t toMs);

    int64_t now() const;

private:
    using Clock = std::chrono::steady_clock;
    int64_t computeLocked(Clock::time_point at) const;
    void anchorLocked(int64_t ms, Clock::time_point at);
    void switchLocked(bool *flag, bool value);

    mutable std::mutex m_mutex;
    Clock::time_point m_anchorTime;
    int64_t m_anchorMs = 0;
    int64_t m_anchorEndMs = 0;
    mutable int64_t m_lastMs = 0;
    double m_speed = 1.0;
    bool m_running = false;
    bool m_audioMaster = false;
};

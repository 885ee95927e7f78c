/*
 * Computes the medium's time from an anchor, the real time passed since it was set, and the speed.
 * With audio as master, audioPlayed moves the anchor and the time stops at the end of the reported
 * audio. All state is guarded by m_mutex, which callers of the methods ending in Locked must hold.
 */
#include "mediaclock.h"

#include <algorithm>

MediaClock::MediaClock()
    : m_anchorTime(Clock::now())
{
}

int64_t MediaClock::computeLocked(Clock::time_point at) const
{
    if (!m_running)
        return m_anchorUs;
    // From an anchor of 1000000 us, 200 ms at speed 1.5 give 1300000; with audio as master and an
    // end of 1250000, the result is 1250000.
    const double elapsedUs
        = std::chrono::duration<double, std::micro>(at - m_anchorTime).count() * m_speed;
    const int64_t value = m_anchorUs + int64_t(elapsedUs);
    return m_audioMaster ? std::min(value, m_anchorEndUs) : value;
}

void MediaClock::anchorLocked(int64_t us, Clock::time_point at)
{
    m_anchorUs = us;
    m_anchorEndUs = us;
    m_anchorTime = at;
}

void MediaClock::reset(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    anchorLocked(ms * 1000, Clock::now());
    // Lets the time go back on a reset; now() would otherwise hold it at the old maximum.
    m_lastUs = ms * 1000;
}

// Changes how the clock runs from where it stands now.
void MediaClock::switchLocked(bool *flag, bool value)
{
    if (*flag == value)
        return;
    const auto at = Clock::now();
    // Taken before the flag changes, so the time passed counts under the old mode, and never below
    // what now() has returned.
    const int64_t current = std::max(computeLocked(at), m_lastUs);
    *flag = value;
    anchorLocked(current, at);
}

void MediaClock::setRunning(bool running)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switchLocked(&m_running, running);
}

bool MediaClock::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void MediaClock::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto at = Clock::now();
    const int64_t current = computeLocked(at);
    // The time so far is settled at the old speed. The end is kept, so audio already reported can
    // still play out.
    m_anchorEndUs = std::max(m_anchorEndUs, current);
    m_anchorUs = current;
    m_anchorTime = at;
    m_speed = speed;
}

double MediaClock::speed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

void MediaClock::setAudioMaster(bool audioMaster)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switchLocked(&m_audioMaster, audioMaster);
}

bool MediaClock::isAudioMaster() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audioMaster;
}

void MediaClock::audioPlayed(int64_t fromUs, int64_t toUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_audioMaster || !m_running)
        return;
    m_anchorUs = fromUs;
    m_anchorEndUs = toUs;
    m_anchorTime = Clock::now();
}

int64_t MediaClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastUs = std::max(m_lastUs, computeLocked(Clock::now()));
    return m_lastUs / 1000;
}

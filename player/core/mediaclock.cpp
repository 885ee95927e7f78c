#include "mediaclock.h"

#include <algorithm>

MediaClock::MediaClock()
    : m_anchorTime(Clock::now())
{
}

int64_t MediaClock::computeLocked(Clock::time_point at) const
{
    if (!m_running)
        return m_anchorMs;
    const double elapsedMs
        = std::chrono::duration<double, std::milli>(at - m_anchorTime).count() * m_speed;
    const int64_t value = m_anchorMs + int64_t(elapsedMs);
    return m_audioMaster ? std::min(value, m_anchorEndMs) : value;
}

void MediaClock::anchorLocked(int64_t ms, Clock::time_point at)
{
    m_anchorMs = ms;
    m_anchorEndMs = ms;
    m_anchorTime = at;
}

void MediaClock::reset(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    anchorLocked(ms, Clock::now());
    m_lastMs = ms;
}

// Changes how the clock runs from where it stands now.
void MediaClock::switchLocked(bool *flag, bool value)
{
    if (*flag == value)
        return;
    const auto at = Clock::now();
    const int64_t current = std::max(computeLocked(at), m_lastMs);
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
    m_anchorEndMs = std::max(m_anchorEndMs, current);
    m_anchorMs = current;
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

void MediaClock::audioPlayed(int64_t fromMs, int64_t toMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_audioMaster || !m_running)
        return;
    m_anchorMs = fromMs;
    m_anchorEndMs = toMs;
    m_anchorTime = Clock::now();
}

int64_t MediaClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastMs = std::max(m_lastMs, computeLocked(Clock::now()));
    return m_lastMs;
}

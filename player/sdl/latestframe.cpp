/*
 * Passes pictures between threads through one mutex-guarded slot: put, put, take return true,
 * false, true, and the first picture is dropped.
 */
#include "latestframe.h"

bool LatestFrame::put(Picture picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wasEmpty = !m_fresh;
    m_picture = std::move(picture);
    m_fresh = true;
    return wasEmpty;
}

bool LatestFrame::take(Picture *picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fresh)
        return false;
    *picture = std::move(m_picture);
    m_picture = Picture();
    m_fresh = false;
    return true;
}

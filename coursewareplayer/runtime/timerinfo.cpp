/*
 * Reads a page timer through a pointer it does not own, answering 0 or false when that pointer is
 * null.
 */
#include "timerinfo.h"

#include "model/timer.h"

namespace kivqplayer {

qint64 TimerInfo::start() const
{
    return m_timer ? m_timer->start : 0;
}

qint64 TimerInfo::duration() const
{
    return m_timer ? m_timer->duration : 0;
}

bool TimerInfo::isAutoPlaying() const
{
    return m_timer && m_timer->autoPlaying;
}

} // namespace kivqplayer

/*
 * Passes page changes, stop, seek and tick on to a TimerComponentManager, which also holds the
 * current page, and relays its countdownStarted signal as the player's own.
 */
#include "pageplayer.h"

#include "timercomponentmanager.h"

namespace kivqplayer {

PagePlayer::PagePlayer(Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_timers(new TimerComponentManager(timeline))
{
    connect(m_timers, &TimerComponentManager::countdownStarted, this,
            &PagePlayer::countdownStarted);
}

PagePlayer::~PagePlayer()
{
    // No parent was passed at creation, so it is deleted by hand.
    delete m_timers;
}

Page *PagePlayer::page() const
{
    return m_timers->page();
}
void PagePlayer::setPage(Page *page)
{
    m_timers->setPage(page);
}
void PagePlayer::stop()
{
    m_timers->stop();
}
void PagePlayer::seek(qint64 offset)
{
    m_timers->seek(offset);
}
void PagePlayer::tick(qint64 offset)
{
    m_timers->tick(offset);
}

} // namespace kivqplayer

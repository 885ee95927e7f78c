/*
 * Registers each player in PlayerRegistry for its whole lifetime and derives the three state
 * checks from the virtual state(). Both notifications go through the registry, whose flag limits
 * the second one to players that are playing.
 */
#include "abstractlinemediaplayer.h"

#include "playerregistry_p.h"

namespace kiv {

AbstractLineMediaPlayer::AbstractLineMediaPlayer(QObject *parent)
    : QObject(parent)
{
    // The derived class is not built yet, so state() must not be called from here.
    PlayerRegistry::join(this);
}

AbstractLineMediaPlayer::~AbstractLineMediaPlayer()
{
    PlayerRegistry::leave(this);
}

bool AbstractLineMediaPlayer::isPlaying() const
{
    return state() == Playing;
}

bool AbstractLineMediaPlayer::isPaused() const
{
    return state() == Paused;
}

bool AbstractLineMediaPlayer::isStopped() const
{
    return state() == Stopped;
}

void AbstractLineMediaPlayer::notifyOtherBeginToPlay()
{
    PlayerRegistry::tellOthers(this, false);
}

void AbstractLineMediaPlayer::tellPlayingOthers()
{
    PlayerRegistry::tellOthers(this, true);
}

} // namespace kiv

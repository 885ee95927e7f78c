#include "playerregistry_p.h"

#include "abstractlinemediaplayer.h"

#include <QList>
#include <QPointer>

namespace kiv {

namespace {

QList<AbstractLineMediaPlayer *> &players()
{
    static QList<AbstractLineMediaPlayer *> s_players;
    return s_players;
}

} // namespace

void PlayerRegistry::join(AbstractLineMediaPlayer *player)
{
    if (!players().contains(player))
        players().append(player);
}

void PlayerRegistry::leave(AbstractLineMediaPlayer *player)
{
    players().removeAll(player);
}

void PlayerRegistry::tellOthers(AbstractLineMediaPlayer *player, bool onlyPlaying)
{
    if (!players().contains(player))
        return; // a player inside a line player: the line player speaks for it
    // A receiver may stop, delete or make players while it is told.
    QList<QPointer<AbstractLineMediaPlayer>> others;
    for (AbstractLineMediaPlayer *other : players()) {
        if (other != player && (!onlyPlaying || other->isPlaying()))
            others.append(other);
    }
    for (const QPointer<AbstractLineMediaPlayer> &other : others) {
        if (other && players().contains(other.data()))
            emit other->otherBeginToPlay();
    }
}

} // namespace kiv

#pragma once

namespace kiv {

class AbstractLineMediaPlayer;

// The live media players of the process, so that one that begins to play can tell the others.
// A player joins when it is made and leaves when it goes; the players inside a line player
// leave at once, as the line player speaks for them. GUI thread.
class PlayerRegistry
{
public:
    static void join(AbstractLineMediaPlayer *player);
    static void leave(AbstractLineMediaPlayer *player);
    // Every other player that joined, or only those that play, emits otherBeginToPlay().
    static void tellOthers(AbstractLineMediaPlayer *player, bool onlyPlaying);
};

} // namespace kiv

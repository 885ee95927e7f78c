#pragma once

namespace kivqplayer {

// Why playback was last paused: one reason, the last successful pause wins.
enum PauseReason {
    // The player may end it by itself (page loading, page timers, a restricted page's end).
    InternalPause = 0,
    UserPause = 1,
};

} // namespace kivqplayer

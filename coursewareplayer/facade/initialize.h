#pragma once

#include "kivplayer_sdk_export.h"

#include <QString>

namespace kivqplayer {

// Prepares the library once per process, before the first player: registers the types of
// the player's queued signals, starts the media engine (which opens the audio output device)
// and installs the fonts of ":/kivqplayer/fonts/fonts". True when ready, also when it was;
// false when the engine cannot start, and the next call tries again. path is not used. GUI
// thread.
KIVPLAYER_SDK_EXPORT bool Initialize(const QString &path);
// After the last player is gone: shuts the engine down and removes the fonts Initialize
// installed; nothing when not initialised.
KIVPLAYER_SDK_EXPORT void UnInitialize();

} // namespace kivqplayer

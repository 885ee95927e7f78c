#pragma once

#include <QString>

class PlaybackEngine;

namespace kiv {

// The process-wide media engine, started once by the library's initialisation.
class MediaEngine
{
public:
    // Creates and starts the engine, which opens the audio output device; true when it is
    // ready (also when it already was). path is not used. While the engine runs, FFmpeg's own
    // log lines go to the library's log, "kiv: " first.
    static bool init(const QString &path);
    // Closes every stream and the device; returns promptly even while a stream waits for
    // the network.
    static void uninit();
    // The running engine, or null.
    static PlaybackEngine *engine();
};

} // namespace kiv

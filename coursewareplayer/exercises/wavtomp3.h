#pragma once

#include <QString>

#include <atomic>

namespace kivqplayer {

// The speaking item's MP3 of a recording: LAME at 16 kbit/s, one channel taken from the first
// sample of each stereo frame, the file read in whole chunks of 16384 bytes from its first
// byte (a shorter tail is dropped). 0 when written; -1 for a WAV of 15374 bytes or less or no
// encoder, -2 parameters refused, -3 the encoder failed, -4 a file could not be opened; -5
// when cancelled, which removes what was written. Any thread; one call per file pair.
int convertWavToMp3(const QString &wavPath, const QString &mp3Path,
                    const std::atomic_bool *cancelled = nullptr);

} // namespace kivqplayer

#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The one audio output device of the process: stereo float samples pulled by SDL2's
// callback thread.
class SdlAudioOutput
{
public:
    static constexpr int kChannels = 2;
    using Pull = std::function<void(float *out, int frames)>;

    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput &) = delete;
    SdlAudioOutput &operator=(const SdlAudioOutput &) = delete;

    // False with *error when no device opens.
    bool open(int sampleRate, int bufferFrames, Pull pull, QString *error);
    void close();

private:
    static void callback(void *userdata, uint8_t *stream, int length);

    Pull m_pull;
    uint32_t m_device = 0;
};

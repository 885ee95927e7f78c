#include "sdlaudiooutput.h"

#include <SDL.h>

SdlAudioOutput::~SdlAudioOutput()
{
    close();
}

bool SdlAudioOutput::open(int sampleRate, int bufferFrames, Pull pull, QString *error)
{
    // SDL would turn SIGINT and SIGTERM into an event that nobody here reads, and the host
    // would no longer stop on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = QStringLiteral("No audio output: %1").arg(QString::fromUtf8(SDL_GetError()));
        return false;
    }
    m_pull = std::move(pull);
    SDL_AudioSpec wanted {};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = Uint16(bufferFrames);
    wanted.callback = &SdlAudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        *error = QStringLiteral("The audio output device does not open: %1")
                     .arg(QString::fromUtf8(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::callback(void *userdata, uint8_t *stream, int length)
{
    auto *self = static_cast<SdlAudioOutput *>(userdata);
    self->m_pull(reinterpret_cast<float *>(stream), length / int(sizeof(float) * kChannels));
}

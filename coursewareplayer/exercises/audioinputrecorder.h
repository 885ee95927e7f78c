#pragma once

#include "recorder.h"

#include <QAudioDeviceInfo>

class QAudioInput;

namespace kivqplayer {

class WavFileWriter;

// The speaking item's recorder on the platform's default kind of audio input: the first
// input device with a name, 16-bit stereo PCM at 44100 Hz into a WAV file. GUI thread.
class AudioInputRecorder : public Recorder
{
    Q_OBJECT
    Q_DISABLE_COPY(AudioInputRecorder)

public:
    explicit AudioInputRecorder(QObject *parent = nullptr);
    ~AudioInputRecorder() override;

    bool open() override;
    bool start(const QString &wavPath) override;
    void stop() override;

private:
    QAudioDeviceInfo m_device;
    QAudioInput *m_input = nullptr;
    WavFileWriter *m_writer = nullptr;
};

} // namespace kivqplayer

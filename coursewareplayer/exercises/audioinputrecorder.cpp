/*
 * Records from an input device straight into a WAV file. open must find a device before start can
 * work; start then pairs a file writer with an audio input that writes into it, and stop takes
 * both down again. m_input is set just while a recording is in progress, so start and stop can
 * alternate on one opened recorder.
 */
#include "audioinputrecorder.h"
#include "wavfilewriter.h"

#include <QAudioInput>
#include <QDebug>

namespace kivqplayer {

namespace {

constexpr int kChannels = 2;
constexpr int kSampleRate = 44100;

// Channels and rate come from the same constants that start hands to the writer, so the file
// describes the samples it holds.
QAudioFormat recordingFormat()
{
    QAudioFormat format;
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setChannelCount(kChannels);
    format.setSampleRate(kSampleRate);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    return format;
}

} // namespace

AudioInputRecorder::AudioInputRecorder(QObject *parent)
    : Recorder(parent)
{
}

AudioInputRecorder::~AudioInputRecorder()
{
    stop();
}

// The default device is only logged; it has no part in the choice.
bool AudioInputRecorder::open()
{
    qDebug() << "oral record defualt device name:"
             << QAudioDeviceInfo::defaultInputDevice().deviceName();
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (const QAudioDeviceInfo &device : devices) {
        qDebug() << "oral record device info:" << device.deviceName() << device.realm();
        if (!device.deviceName().isEmpty()) {
            m_device = device;
            return true;
        }
    }
    return false;
}

bool AudioInputRecorder::start(const QString &wavPath)
{
    // Refuses a second start during a recording, and a start before open has found a device.
    if (m_input || m_device.isNull())
        return false;
    m_writer = new WavFileWriter(wavPath, kChannels, kSampleRate, this);
    if (!m_writer->open()) {
        delete m_writer;
        m_writer = nullptr;
        return false;
    }
    m_input = new QAudioInput(m_device, recordingFormat(), this);
    connect(m_input, &QAudioInput::stateChanged, this, [this] {
        if (m_input && m_input->error() != QAudio::NoError)
            emit error();
    });
    // The input writes into the writer by itself from here on, so the writer has to outlive it.
    m_input->start(m_writer);
    return true;
}

void AudioInputRecorder::stop()
{
    if (m_input) {
        // Disconnected first, so that the state change caused by stopping cannot come out as
        // error().
        m_input->disconnect(this);
        m_input->stop();
        delete m_input;
        m_input = nullptr;
    }
    if (m_writer) {
        m_writer->close();
        delete m_writer;
        m_writer = nullptr;
    }
}

} // namespace kivqplayer

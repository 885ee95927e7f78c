#pragma once

#include <QObject>
#include <QString>

namespace kivqplayer {

// What records the learner's voice for the speaking item: a WAV file of 16-bit interleaved
// stereo PCM at 44100 Hz, complete once stopped. GUI thread.
class Recorder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Recorder)

public:
    explicit Recorder(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Picks the device; false when none can record.
    virtual bool open() = 0;
    // Starts writing to the file; false when it cannot.
    virtual bool start(const QString &wavPath) = 0;
    // Ends the recording and completes the file; a stopped recorder stays stopped.
    virtual void stop() = 0;

signals:
    // The device failed while recording.
    void error();
};

} // namespace kivqplayer

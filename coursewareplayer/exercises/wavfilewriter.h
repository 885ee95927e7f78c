#pragma once

#include <QFile>
#include <QIODevice>

namespace kivqplayer {

// A WAV file being written: the RIFF header of 16-bit PCM goes first with empty sizes, the
// samples follow as they come, and close() writes the sizes into the header. GUI thread or
// one worker at a time.
class WavFileWriter : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY(WavFileWriter)

public:
    static constexpr int kHeaderSize = 44;

    WavFileWriter(const QString &path, int channels, int sampleRate, QObject *parent = nullptr);
    ~WavFileWriter() override;

    // Creates the file with its header; false when it cannot be written.
    bool open(OpenMode mode = WriteOnly) override;
    // Patches the header and closes the file.
    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray header(quint32 dataBytes) const;

    QFile m_file;
    int m_channels;
    int m_sampleRate;
    quint32 m_dataBytes = 0;
};

} // namespace kivqplayer

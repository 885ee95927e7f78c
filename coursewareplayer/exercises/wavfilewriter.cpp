/*
 * Writes samples to a file behind a 44-byte header. open() puts down a header with zero sizes,
 * writeData() appends and counts the bytes that really reached the file, and close() goes back to
 * write the header again with that count. The sizes are therefore right only after close().
 */
#include "wavfilewriter.h"

#include <QtEndian>

#include <limits>

namespace kivqplayer {

namespace {

constexpr int kBitsPerSample = 16;

void appendLe32(QByteArray &bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void appendLe16(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

} // namespace

WavFileWriter::WavFileWriter(const QString &path, int channels, int sampleRate, QObject *parent)
    : QIODevice(parent)
    , m_file(path)
    , m_channels(channels)
    , m_sampleRate(sampleRate)
{
}

WavFileWriter::~WavFileWriter()
{
    // Closing here completes the header of a file its owner left open.
    close();
}

QByteArray WavFileWriter::header(quint32 dataBytes) const
{
    const quint16 blockAlign = quint16(m_channels * kBitsPerSample / 8);
    QByteArray bytes("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1036. For 16-bit stereo
    // at 44100 Hz, blockAlign is 4 and the byte rate 176400.
    appendLe32(bytes, dataBytes + kHeaderSize - 8);
    bytes.append("WAVEfmt ");
    appendLe32(bytes, 16);
    appendLe16(bytes, 1);
    appendLe16(bytes, quint16(m_channels));
    appendLe32(bytes, quint32(m_sampleRate));
    appendLe32(bytes, quint32(m_sampleRate) * blockAlign);
    appendLe16(bytes, blockAlign);
    appendLe16(bytes, kBitsPerSample);
    bytes.append("data");
    appendLe32(bytes, dataBytes);
    return bytes;
}

bool WavFileWriter::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly))
        return false;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_dataBytes = 0;
    if (m_file.write(header(0)) != kHeaderSize) {
        m_file.close();
        return false;
    }
    // The device opens last, so a failed header leaves it closed.
    return QIODevice::open(mode);
}

void WavFileWriter::close()
{
    if (!isOpen())
        return;
    if (m_file.seek(0))
        m_file.write(header(m_dataBytes));
    m_file.close();
    QIODevice::close();
}

qint64 WavFileWriter::readData(char *, qint64)
{
    return -1;
}

qint64 WavFileWriter::writeData(const char *data, qint64 size)
{
    // The sizes of the header hold 32 bits; what would not fit is refused.
    if (qint64(m_dataBytes) + size + kHeaderSize > std::numeric_limits<quint32>::max())
        return -1;
    const qint64 written = m_file.write(data, size);
    if (written > 0)
        m_dataBytes += quint32(written);
    return written;
}

} // namespace kivqplayer

/*
 * Measures the sound in a raw capture file that may still be growing. mark() stores the present
 * length in bytes, sinceMark() later returns the left samples written after it, and the static
 * functions take such samples to tell how much of them is one tone, which frequency leads and
 * where the sound begins and ends. Lengths are cut to whole frames, which keeps left and right in
 * step.
 */
#include "pcmcapture.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace localschool {

namespace {
// One frame is a left and a right float, 8 bytes with 4-byte floats.
constexpr int kFrameBytes = 2 * int(sizeof(float));
}

PcmCapture::PcmCapture(const QString &path, int sampleRate)
    : m_path(path)
    , m_sampleRate(sampleRate)
{
}

// Rounds down to whole frames, since the last one may be half written: 8005 bytes count as 8000.
qint64 PcmCapture::fileSize() const
{
    return QFileInfo(m_path).size() / kFrameBytes * kFrameBytes;
}

void PcmCapture::mark()
{
    m_mark = fileSize();
}

std::vector<float> PcmCapture::sinceMark() const
{
    QFile file(m_path);
    std::vector<float> left;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_mark))
        return left;
    const qint64 size = fileSize() - m_mark;
    const QByteArray bytes = file.read(size);
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    const long frames = long(bytes.size() / kFrameBytes);
    left.reserve(size_t(frames));
    // Left samples sit at the even positions: frame 3 has its left sample at index 6.
    for (long i = 0; i < frames; ++i)
        left.push_back(samples[2 * i]);
    return left;
}

double PcmCapture::toneShare(const std::vector<float> &samples, int sampleRate, double hz)
{
    if (samples.empty())
        return 0;
    const double omega = 2.0 * M_PI * hz / sampleRate;
    const double coefficient = 2.0 * std::cos(omega);
    double s1 = 0;
    double s2 = 0;
    double total = 0;
    // The Goertzel recurrence needs just its last two states, so no table of the samples' spectrum
    // is kept.
    for (float sample : samples) {
        const double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += double(sample) * sample;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A pure tone of n samples has total n/2·A² and Goertzel power (n·A/2)²: their ratio
    // over n/2 is 1.
    return total > 0 ? power / (total * double(samples.size()) / 2.0) : 0;
}

double PcmCapture::peakFrequency(const std::vector<float> &samples, int sampleRate, double fromHz,
                                 double toHz, double stepHz)
{
    double best = fromHz;
    // Starting below zero lets the first candidate win, so silence returns fromHz. Equal shares
    // keep the lower frequency.
    double bestShare = -1;
    for (double hz = fromHz; hz <= toHz; hz += stepHz) {
        const double share = toneShare(samples, sampleRate, hz);
        if (share > bestShare) {
            bestShare = share;
            best = hz;
        }
    }
    return best;
}

long PcmCapture::firstLoud(const std::vector<float> &samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold)
            return long(i);
    }
    return -1;
}

long PcmCapture::lastLoud(const std::vector<float> &samples, float threshold)
{
    // The counter stays one above the index, because an unsigned index could not go below 0 to end
    // the loop.
    for (size_t i = samples.size(); i > 0; --i) {
        if (std::fabs(samples[i - 1]) > threshold)
            return long(i - 1);
    }
    return -1;
}

} // namespace localschool

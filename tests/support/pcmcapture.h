#pragma once

#include <QString>

#include <vector>

namespace localschool {

// Reads back what SDL's disk audio driver wrote: interleaved stereo float samples. A mark
// taken before a case makes the capture of that case alone readable.
class PcmCapture
{
public:
    PcmCapture(const QString &path, int sampleRate);

    void mark();
    // The left channel of everything written since the mark.
    std::vector<float> sinceMark() const;

    int sampleRate() const { return m_sampleRate; }
    // Goertzel power of one frequency over samples, relative to their total power (0 to 1).
    static double toneShare(const std::vector<float> &samples, int sampleRate, double hz);
    // The strongest frequency in [fromHz, toHz] in steps of stepHz.
    static double peakFrequency(const std::vector<float> &samples, int sampleRate, double fromHz,
                                double toHz, double stepHz);
    // Index of the first and last sample louder than threshold; -1 when there is none.
    static long firstLoud(const std::vector<float> &samples, float threshold);
    static long lastLoud(const std::vector<float> &samples, float threshold);

private:
    qint64 fileSize() const;

    QString m_path;
    int m_sampleRate;
    qint64 m_mark = 0;
};

} // namespace localschool

/*
 * Encodes a recording to MP3 in one pass, with the whole conversion held in a single function. The
 * source size is checked first, then a LAME encoder is set up, then both files are opened, so a
 * refused source or encoder leaves the target path untouched. A loop then moves fixed chunks from
 * the WAV through two reused buffers into the MP3, and a final flush collects what LAME still
 * holds.
 */
#include "wavtomp3.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <lame/lame.h>

#include <memory>
#include <vector>

namespace kivqplayer {

namespace {

constexpr qint64 kSmallestWav = 15374;
constexpr int kChunkBytes = 16384;
constexpr int kChunkFrames = kChunkBytes / 4;
// LAME's worst case for one call is 1.25 times the samples plus 7200 bytes. Here that is 4096 * 5
// / 4 + 7200 = 12320, so a larger chunk needs no separate change.
constexpr int kMp3Buffer = kChunkFrames * 5 / 4 + 7200;
constexpr int kSampleRate = 44100;
constexpr int kBitRateKbps = 16;
constexpr int kQuality = 2;

struct LameClose
{
    void operator()(lame_global_flags *flags) const { lame_close(flags); }
};

// A null pointer means the caller offers no way to cancel.
bool isCancelled(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load();
}

} // namespace

int convertWavToMp3(const QString &wavPath, const QString &mp3Path,
                    const std::atomic_bool *cancelled)
{
    if (QFileInfo(wavPath).size() <= kSmallestWav) {
        qDebug() << "kivplayer: convert error";
        return -1;
    }
    // The deleter closes the encoder on each return path below.
    std::unique_ptr<lame_global_flags, LameClose> lame(lame_init());
    if (!lame) {
        qDebug() << "kivplayer: lame_init failed";
        return -1;
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_brate(lame.get(), kBitRateKbps);
    lame_set_quality(lame.get(), kQuality);
    if (lame_init_params(lame.get()) < 0) {
        qDebug() << "kivplayer: lame_init_params failed";
        return -2;
    }
    QFile wav(wavPath);
    QFile mp3(mp3Path);
    // The WAV is opened first and the condition stops at its failure, so an unreadable source does
    // not truncate an existing MP3.
    if (!wav.open(QIODevice::ReadOnly) || !mp3.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -4;
    std::vector<short> pcm(kChunkBytes / sizeof(short));
    std::vector<unsigned char> out(kMp3Buffer);
    bool encoded = false;
    while (!wav.atEnd()) {
        // Checked once per chunk, which is 4096 frames or about 93 ms of sound at 44100 Hz.
        if (isCancelled(cancelled)) {
            mp3.remove();
            return -5;
        }
        const qint64 read = wav.read(reinterpret_cast<char *>(pcm.data()), kChunkBytes);
        if (read < 0)
            break;
        // A short read is the tail of the file; continuing returns to the atEnd() test, which ends
        // the loop.
        if (read < kChunkBytes)
            continue;
        const int bytes = lame_encode_buffer_interleaved(lame.get(), pcm.data(), kChunkFrames,
                                                         out.data(), kMp3Buffer);
        if (bytes < 0) {
            qDebug() << "kivplayer: lame_encode_buffer_interleaved failed";
            return -3;
        }
        // LAME may buffer input and return 0 bytes, which is no error.
        if (bytes > 0) {
            mp3.write(reinterpret_cast<const char *>(out.data()), bytes);
            encoded = true;
        }
    }
    if (encoded) {
        const int bytes = lame_encode_flush(lame.get(), out.data(), kMp3Buffer);
        if (bytes > 0)
            mp3.write(reinterpret_cast<const char *>(out.data()), bytes);
    }
    return 0;
}

} // namespace kivqplayer

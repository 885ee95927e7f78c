/*
 * Holds audio between a decoder that pushes chunks and a mixer that adds them to its output, both
 * under one mutex. A push into a full buffer blocks until mixInto makes room or until reset or
 * abort turns it away. After a seek, reset has to set the new serial before pushes carrying it are
 * accepted. Playing ends when the decoder marks the end or when mixInto runs into its limit.
 */
#include "pcmbuffer.h"

#include "audiotimeline.h"

#include <algorithm>
#include <cmath>

PcmBuffer::PcmBuffer(int channels, int sampleRate, int capacityFrames)
    : m_channels(channels)
    , m_sampleRate(sampleRate)
    , m_capacityFrames(capacityFrames)
{
}

// A chunk starting at 48000 with speed 1.5 has its frame 100 at 48150 in the medium.
double PcmBuffer::placeOf(const Chunk &chunk, int frame) const
{
    return chunk.startFrame + double(frame) * chunk.speed;
}

bool PcmBuffer::push(const float *samples, int frames, double startFrame, double speed, int serial)
{
    // An empty chunk must not get in: at the front it would give mixInto a count of 0, which ends
    // the loop before the chunk is removed, and nothing behind it would ever play.
    if (frames <= 0)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A full buffer takes more once it is half empty: the decoder wakes for a batch, not for
    // every block the device takes.
    if (m_frames >= m_capacityFrames) {
        // The capacity is a threshold, not a hard bound: with 1000 frames allowed and 900 held, a
        // push of 300 goes in whole and makes 1200. The next push then sleeps until 500 or fewer
        // are left.
        m_space.wait(lock, [&] {
            return m_aborted || serial != m_serial || m_frames <= m_capacityFrames / 2;
        });
    }
    if (m_aborted || serial != m_serial)
        return false;
    Chunk chunk;
    chunk.samples.assign(samples, samples + size_t(frames) * m_channels);
    chunk.frames = frames;
    chunk.startFrame = startFrame;
    chunk.speed = speed;
    m_chunks.push_back(std::move(chunk));
    m_frames += frames;
    return true;
}

void PcmBuffer::markEnd(int serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A decoder still finishing the serial before a seek must not end the new one.
    if (serial == m_serial)
        m_ended = true;
}

void PcmBuffer::reset(int serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chunks.clear();
    m_frames = 0;
    m_serial = serial;
    m_ended = false;
    // Only a reset clears this flag, so isFinished and isDrained stay true from the moment the
    // limit was hit until then.
    m_limitReached = false;
    // Wakes a push that waits with the old serial, so that it returns false.
    m_space.notify_all();
}

void PcmBuffer::abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = true;
    m_space.notify_all();
}

int PcmBuffer::mixInto(float *out, int frames, int64_t limitMs, int64_t *fromUs, int64_t *toUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int done = 0;
    *fromUs = *toUs = -1;
    const double limitFrame = double(limitMs) * m_sampleRate / 1000.0;
    while (done < frames && !m_chunks.empty()) {
        Chunk &chunk = m_chunks.front();
        int count = std::min(frames - done, chunk.frames - chunk.offset);
        // At 48000 Hz a limit of 1000 ms is frame 48000. A chunk from 47000 at speed 2 has 500
        // frames below it: frame 499 stands at 47998, frame 500 at the limit itself, which is no
        // longer played.
        if (limitMs >= 0) {
            // Frames k of the chunk with placeOf(chunk, k) < the limit.
            const double below = std::ceil((limitFrame - chunk.startFrame) / chunk.speed);
            const int allowed = int(std::clamp<double>(below - chunk.offset, 0, count));
            // A chunk that ends exactly at the limit is not cut and leaves the flag unset; the
            // next chunk, allowed 0 frames, sets it.
            if (allowed < count)
                m_limitReached = true;
            count = allowed;
        }
        if (count == 0)
            break;
        if (*fromUs < 0)
            *fromUs = AudioTimeline::usOf(placeOf(chunk, chunk.offset), m_sampleRate);
        const float *source = chunk.samples.data() + size_t(chunk.offset) * m_channels;
        float *target = out + size_t(done) * m_channels;
        for (int i = 0; i < count * m_channels; ++i)
            target[i] += source[i];
        // The offset moves first, so that toUs is the place just after the last mixed frame. It
        // must be read before pop_front, which destroys the chunk.
        chunk.offset += count;
        done += count;
        *toUs = AudioTimeline::usOf(placeOf(chunk, chunk.offset), m_sampleRate);
        if (chunk.offset == chunk.frames)
            m_chunks.pop_front();
        if (m_limitReached)
            break;
    }
    m_frames -= done;
    if (done > 0 && m_frames <= m_capacityFrames / 2)
        m_space.notify_all();
    return done;
}

bool PcmBuffer::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks.empty();
}

bool PcmBuffer::isFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limitReached || m_ended;
}

bool PcmBuffer::isDrained() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limitReached || (m_ended && m_chunks.empty());
}

int PcmBuffer::bufferedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

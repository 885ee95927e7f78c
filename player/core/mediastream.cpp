/*
 * Plays one medium. A reader thread opens it and fills two packet queues, the decoders turn these
 * into PCM and pictures, the mixer takes the PCM through mixInto(), and tick() watches for
 * buffering and the end. Commands change the state under m_mutex without waiting for the medium: a
 * seek notes its target and raises m_serial, and the reader then moves the demuxer and flushes the
 * queues under the new serial. What the mixer needs is kept in atomics, so it does not take that
 * mutex. Events leave through the relay with m_generation, which play(), pause() and seek() raise.
 */
#include "mediastream.h"

#include "audiodecoder.h"
#include "eventrelay.h"
#include "ioguard.h"
#include "mediainput.h"
#include "videodecoder.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int kChannels = 2;
// Limits of the read-ahead in queuesFull(): the duration applies to each queue, the bytes to both
// together.
constexpr int64_t kQueuedMs = 2000;
constexpr int64_t kQueuedBytes = 16 * 1024 * 1024;
constexpr int kReadErrorsInARow = 3;
} // namespace

MediaStream::MediaStream(int id, const StreamSettings &settings, EventRelay &relay)
    : m_id(id)
    , m_settings(settings)
    , m_relay(relay)
    , m_guard(std::make_unique<IoGuard>(settings.ioTimeoutMs))
    , m_pcm(kChannels, settings.sampleRate, settings.sampleRate / 2)
{
}

MediaStream::~MediaStream()
{
    // The reader must be gone before the decoders are, as it creates and starts them; the decoders
    // go before the input whose streams they were given. No lock is held here, because the video
    // decoder's callback takes m_mutex.
    abort();
    if (m_reader.joinable())
        m_reader.join();
    m_audio.reset();
    m_video.reset();
    m_input.reset();
}

void MediaStream::abort()
{
    // The flag is set and blocked calls are released before the lock is taken. prepare() publishes
    // m_video and then tests the flag under the same lock, so either the decoder is found here or
    // prepare() sees the flag and starts nothing.
    m_aborted.store(true);
    m_guard->abort();
    m_audioPackets.abort();
    m_videoPackets.abort();
    m_pcm.abort();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_video)
        m_video->abort();
    m_readerWake.notify_all();
}

bool MediaStream::open(const MediaSource &source, QString *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_opened) {
        *error = QStringLiteral("The stream already plays a medium.");
        return false;
    }
    *error = source.check();
    // A refused source leaves m_opened false, so open() can be called again with another one.
    if (!error->isEmpty())
        return false;
    m_source = source;
    m_network = source.isNetwork();
    m_opened = true;
    m_seekTarget = std::max<int64_t>(0, source.startMs);
    m_endMs.store(source.endMs);
    m_clock.reset(m_seekTarget);
    setStatusLocked(Loading);
    // The thread's first step takes m_mutex, so it waits until this function has returned and the
    // fields are set.
    m_reader = std::thread([this] { read(); });
    return true;
}

// ---- reader thread ----

void MediaStream::read()
{
    MediaSource source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
    }
    m_input = std::make_unique<MediaInput>(*m_guard);
    QString error;
    if (!m_input->open(source, &error) || !prepare(*m_input, &error)) {
        // An abort also makes opening fail, but then the owner is closing the stream and no error
        // is posted.
        if (!m_aborted.load())
            fail(PrepareFailed, error);
        return;
    }
    readLoop(*m_input);
}

// Runs on the reader thread. The decoders are built and opened without the lock, as this can take
// time, and are published under it together with the sizes and limits set by commands in the
// meantime.
bool MediaStream::prepare(MediaInput &input, QString *error)
{
    std::unique_ptr<AudioDecoder> audio;
    std::unique_ptr<VideoDecoder> video;
    QString audioError;
    if (AVStream *stream = input.audioStream()) {
        audio = std::make_unique<AudioDecoder>(input, stream, m_audioPackets, m_pcm, m_speed,
                                               m_settings.sampleRate);
        // A decoder that does not open is dropped and the other stream plays alone; route() then
        // discards its packets.
        if (!audio->open(&audioError))
            audio.reset();
    }
    if (AVStream *stream = input.videoStream()) {
        // The callback takes m_mutex, so the decoder must not be waited for or destroyed while
        // that lock is held.
        video = std::make_unique<VideoDecoder>(input, stream, m_videoPackets, m_clock, m_frames,
                                               m_serial, [this] {
                                                   std::lock_guard<std::mutex> lock(m_mutex);
                                                   postLocked(StreamEvent::Frame);
                                               });
        if (!video->open(error))
            video.reset();
    }
    if (!audio && !video) {
        // The video decoder's error is preferred; the audio's is used when the video left none, as
        // in a medium without video.
        if (error->isEmpty())
            *error = audioError;
        return false;
    }

    int64_t target = 0;
    int serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasAudio.store(bool(audio));
        m_hasVideo.store(bool(video));
        m_clock.setAudioMaster(bool(audio));
        m_durationMs = input.durationMs();
        if (video) {
            m_videoWidth = input.videoStream()->codecpar->width;
            m_videoHeight = input.videoStream()->codecpar->height;
            video->setTargetSize(m_targetWidth, m_targetHeight);
            video->setEndMs(m_endMs.load());
        }
        m_audio = std::move(audio);
        m_video = std::move(video);
        // Target and serial are read under one lock, so that they belong to the same seek.
        target = m_seekTarget;
        serial = m_serial.load();
        m_seekPending = false;
        if (m_aborted.load())
            return false;
    }
    // The queues get their serial and target before the decoders start to take packets from them.
    seekInput(input, target, serial, true);
    if (m_audio)
        m_audio->start();
    if (m_video)
        m_video->start();

    std::lock_guard<std::mutex> lock(m_mutex);
    m_loaded = true;
    // Loaded is posted before the Playing state of a play() that came during loading.
    setStatusLocked(Loaded, m_durationMs);
    if (m_playPending) {
        m_playPending = false;
        startPlayingLocked();
    }
    return true;
}

void MediaStream::readLoop(MediaInput &input)
{
    AVPacket *packet = av_packet_alloc();
    int errors = 0;
    while (!m_aborted.load()) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Several seeks in quick succession end in one, to the latest target. The lock is
            // released before the demuxer moves, which may block, and the loop then looks for a
            // newer seek before it reads.
            if (m_seekPending) {
                const int64_t target = m_seekTarget;
                const int serial = m_serial.load();
                m_seekPending = false;
                lock.unlock();
                seekInput(input, target, serial, false);
                continue;
            }
            if (m_readerEnded.load() || queuesFull()) {
                // Seeks and abort() wake the reader at once, but taking packets from the queues
                // does not notify it, so it looks again every 20 ms.
                m_readerWake.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
        }
        const int result = input.read(packet);
        if (result == AVERROR_EOF) {
            // The decoders learn of the end through the queues. The loop goes on idling after it,
            // since a seek may start the reading again.
            m_audioPackets.putEnd();
            m_videoPackets.putEnd();
            m_readerEnded.store(true);
            continue;
        }
        if (result < 0) {
            if (m_aborted.load())
                break;
            // A timeout is final at once, as trying again could wait for the whole limit once
            // more. Other errors are retried, and the third in a row ends playback; a packet that
            // arrives resets the count.
            if (m_guard->timedOut()) {
                fail(PlaybackFailed, QStringLiteral("The medium stopped arriving."));
                break;
            }
            if (++errors >= kReadErrorsInARow) {
                fail(PlaybackFailed,
                     QStringLiteral("The medium cannot be read: %1")
                         .arg(MediaInput::errorText(result)));
                break;
            }
            continue;
        }
        errors = 0;
        route(packet, input);
    }
    av_packet_free(&packet);
}

bool MediaStream::queuesFull() const
{
    // With 2500 ms of audio but 300 ms of video reading goes on, since stopping would starve the
    // video. The byte limit stops it in any case, and a stream that is not played counts as full.
    if (m_audioPackets.bytes() + m_videoPackets.bytes() > kQueuedBytes)
        return true;
    const bool audioFull = !m_hasAudio.load() || m_audioPackets.durationMs() >= kQueuedMs;
    const bool videoFull = !m_hasVideo.load() || m_videoPackets.durationMs() >= kQueuedMs;
    return audioFull && videoFull;
}

void MediaStream::seekInput(MediaInput &input, int64_t targetMs, int serial, bool fresh)
{
    // A medium just opened already stands at its start, so for target 0 the seek is left out.
    if (targetMs > 0 || !fresh)
        input.seek(targetMs);
    m_audioPackets.flush(serial, targetMs);
    m_videoPackets.flush(serial, targetMs);
    // restartAtLocked() has set both values already, but a read that was under way then may have
    // changed them since.
    m_readerEnded.store(false);
    m_bufferMs.store(targetMs);
}

void MediaStream::route(AVPacket *packet, MediaInput &input)
{
    const AVStream *audio = input.audioStream();
    const AVStream *video = input.videoStream();
    PacketQueue *queue = nullptr;
    const AVStream *stream = nullptr;
    if (audio && packet->stream_index == audio->index && m_hasAudio.load()) {
        queue = &m_audioPackets;
        stream = audio;
    } else if (video && packet->stream_index == video->index && m_hasVideo.load()) {
        queue = &m_videoPackets;
        stream = video;
    }
    if (!queue) {
        av_packet_unref(packet);
        return;
    }
    const int64_t durationUs = packet->duration > 0
        ? av_rescale_q(packet->duration, stream->time_base, { 1, 1000000 })
        : 0;
    const int64_t startUs = input.toUs(packet->pts, stream->time_base);
    // Packets come in decoding order, so a later one can have an earlier time; the maximum keeps
    // the buffer position from going back. A start of 4980000 with a duration of 40000 gives 5020
    // ms. Packets without a time are queued but do not count here.
    if (startUs >= 0)
        m_bufferMs.store(std::max(m_bufferMs.load(), (startUs + durationUs) / 1000));
    AVPacket *owned = av_packet_alloc();
    // The content moves to a packet handed to the queue, which leaves the reader's own one blank
    // for the next read.
    av_packet_move_ref(owned, packet);
    queue->put(owned, durationUs);
}

void MediaStream::fail(int code, const QString &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first failure is reported. From then on play(), pause(), seek() and setEnd() return
    // false and tick() does nothing.
    if (m_failed)
        return;
    m_failed = true;
    m_playPending = false;
    if (m_state != Stopped)
        setStateLocked(Stopped);
    postLocked(StreamEvent::Error, code, -1, message);
}

// ---- commands, GUI thread ----

bool MediaStream::play()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_failed)
        return false;
    if (!m_loaded) {
        // prepare() starts playback once the medium is loaded, unless pause() withdraws the
        // request before.
        m_playPending = true;
        return true;
    }
    if (m_state == Playing)
        return true;
    // Raised before the state changes, so the events that follow already carry the new generation.
    ++m_generation;
    // Playing again after the end begins at the source's start. A seek after the end clears
    // m_ended, and playback then goes on from its target.
    if (m_ended)
        restartAtLocked(std::max<int64_t>(0, m_source.startMs));
    startPlayingLocked();
    return true;
}

bool MediaStream::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_failed)
        return false;
    if (!m_loaded) {
        m_playPending = false;
        return true;
    }
    // Pausing twice succeeds; pausing a stopped stream does not.
    if (m_state != Playing)
        return m_state == Paused;
    ++m_generation;
    setStateLocked(Paused);
    if (m_video)
        m_video->wake();
    return true;
}

bool MediaStream::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Before loading is finished, resume() counts as play(). The lock is released first
        // because play() takes it itself.
        if (m_loaded && m_state != Paused)
            return false;
    }
    return play();
}

bool MediaStream::seek(int64_t ms, int toleranceMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_failed)
        return false;
    const int64_t tolerance = toleranceMs < 0 ? int64_t(m_source.toleranceMs) : toleranceMs;
    ms = std::max<int64_t>(0, ms);
    if (m_durationMs > 0)
        ms = std::min(ms, m_durationMs);
    // With a tolerance of 200, a seek to 5000 while the clock shows 5100 succeeds without moving
    // anything, which keeps the buffered data. After the end the stream restarts however near the
    // target is.
    if (m_loaded && !m_ended && std::abs(m_clock.now() - ms) <= tolerance)
        return true;
    ++m_generation;
    restartAtLocked(ms);
    return true;
}

bool MediaStream::setSpeed(double speed)
{
    // Written as a negation so that NaN is refused too.
    if (!(speed > 0.0) || speed > 8.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (speed == m_speed.load())
        return true;
    m_speed.store(speed);
    m_clock.setSpeed(speed);
    if (m_video)
        m_video->wake(); // it sleeps until its frame is due at the old speed
    // Audio already made for the old speed is dropped and made again from here.
    if (m_loaded && m_hasAudio.load() && !m_ended && !m_failed)
        restartAtLocked(m_clock.now());
    return true;
}

void MediaStream::setVideoSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept as well as passed on, since the decoder may not exist yet; prepare() hands the size to
    // it then.
    m_targetWidth = std::max(0, width);
    m_targetHeight = std::max(0, height);
    if (m_video)
        m_video->setTargetSize(m_targetWidth, m_targetHeight);
}

bool MediaStream::setEnd(int64_t endMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || m_failed)
        return false;
    // A value below -1 becomes -1, which means the end of the medium.
    endMs = std::max<int64_t>(-1, endMs);
    m_source.endMs = endMs;
    m_endMs.store(endMs);
    if (m_video)
        m_video->setEndMs(endMs);
    return true;
}

// Called with m_mutex held. Drops what was decoded for the old position and sets the clock to the
// new one at once, so position() shows the target while the reader is still on its way there.
void MediaStream::restartAtLocked(int64_t ms)
{
    const int serial = ++m_serial;
    m_seekTarget = ms;
    m_seekPending = m_loaded;
    m_ended = false;
    m_audioFlowing.store(false);
    m_readerEnded.store(false);
    m_bufferMs.store(ms);
    m_pcm.reset(serial);
    m_clock.reset(ms);
    // tick() may have handed the clock to the wall time when the audio ran out; after a seek there
    // may be audio again.
    m_clock.setAudioMaster(m_hasAudio.load());
    m_readerWake.notify_all();
    if (m_video)
        m_video->wake();
}

void MediaStream::startPlayingLocked()
{
    m_beginPending = true;
    // Cleared before the state becomes Playing: from then on the mixer may set it, and clearing it
    // later could lose the signal that tick() needs for BeginToPlay.
    m_audioFlowing.store(false);
    setStateLocked(Playing);
    if (m_video)
        m_video->wake();
}

// ---- queries ----

int64_t MediaStream::position() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t now = m_clock.now();
    return m_durationMs > 0 ? std::min(now, m_durationMs) : now;
}

int64_t MediaStream::duration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loaded ? m_durationMs : -1;
}

int64_t MediaStream::bufferPosition() const
{
    return m_bufferMs.load();
}

int MediaStream::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

int MediaStream::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

bool MediaStream::hasVideo() const
{
    return m_hasVideo.load();
}

int MediaStream::videoWidth() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoWidth;
}

int MediaStream::videoHeight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoHeight;
}

double MediaStream::speed() const
{
    return m_speed.load();
}

bool MediaStream::takePicture(LatestFrame::Picture *picture)
{
    return m_frames.take(picture);
}

// ---- mixer and position threads ----

void MediaStream::mixInto(float *out, int frames)
{
    // Runs on the mixer's thread without m_mutex, so a command that holds the lock does not delay
    // the sound. The span that was mixed drives the clock.
    if (!m_playing.load() || m_buffering.load() || !m_hasAudio.load())
        return;
    int64_t fromUs = 0;
    int64_t toUs = 0;
    if (m_pcm.mixInto(out, frames, m_endMs.load(), &fromUs, &toUs) > 0) {
        m_clock.audioPlayed(fromUs, toUs);
        m_audioFlowing.store(true);
    }
}

bool MediaStream::canFill(int frames) const
{
    // A finished buffer counts as ready even with fewer frames, since no more will come and
    // waiting for them would not end.
    return m_playing.load() && !m_buffering.load() && m_hasAudio.load()
        && (m_pcm.bufferedFrames() >= frames || m_pcm.isFinished());
}

void MediaStream::tick()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loaded || m_failed)
        return;
    if (m_state == Playing) {
        if (m_network)
            updateBufferingLocked();
        // Playback has begun when the first audio was mixed, or at once when there is no audio.
        if (m_beginPending && (m_audioFlowing.load() || !m_hasAudio.load())) {
            m_beginPending = false;
            postLocked(StreamEvent::BeginToPlay);
        }
        // Video that lasts longer than the audio goes on by the wall clock.
        if (m_hasAudio.load() && m_video && m_pcm.isDrained() && !m_video->isDrained())
            m_clock.setAudioMaster(false);
        const int64_t now = m_clock.now();
        if (reachedEndLocked(now)) {
            m_ended = true;
            setStateLocked(Stopped);
            // The clock can run past the end between two ticks: with an end of 10000 and the clock
            // at 10012, 10000 is posted. This last position goes out before End.
            int64_t last = m_endMs.load() >= 0 ? std::min(now, m_endMs.load()) : now;
            if (m_durationMs > 0)
                last = std::min(last, m_durationMs);
            if (last != m_postedPosition) {
                m_postedPosition = last;
                postLocked(StreamEvent::Position, 0, last);
            }
            postLocked(StreamEvent::End);
            return;
        }
    }
    // Reached in the paused and stopped states too, so a seek made there still reports its new
    // position.
    int64_t now = m_clock.now();
    if (m_durationMs > 0)
        now = std::min(now, m_durationMs);
    if (now != m_postedPosition) {
        m_postedPosition = now;
        postLocked(StreamEvent::Position, 0, now);
    }
    const int64_t buffer = m_bufferMs.load();
    if (buffer != m_postedBuffer) {
        m_postedBuffer = buffer;
        postLocked(StreamEvent::BufferPosition, 0, buffer);
    }
}

bool MediaStream::reachedEndLocked(int64_t position) const
{
    const int64_t endMs = m_endMs.load();
    if (endMs >= 0 && (position >= endMs || (m_hasAudio.load() && m_pcm.isDrained())))
        return true;
    // Without a set end, the reader must have reached the end of the medium and both outputs must
    // have run dry; a stream that is not there counts as done.
    if (!m_readerEnded.load())
        return false;
    const bool audioDone = !m_hasAudio.load() || m_pcm.isDrained();
    const bool videoDone = !m_video || m_video->isDrained();
    return audioDone && videoDone;
}

void MediaStream::updateBufferingLocked()
{
    const bool ended = m_readerEnded.load();
    if (!m_buffering.load()) {
        // Buffering starts only when both queues and the PCM are empty, and ends only at refillMs,
        // so that it does not switch on and off with single packets.
        const bool starving = !ended && m_audioPackets.hasNoPackets()
            && m_videoPackets.hasNoPackets() && (!m_hasAudio.load() || m_pcm.isEmpty());
        if (starving) {
            m_buffering.store(true);
            m_clock.setRunning(false);
            setStatusLocked(Buffering);
        }
        return;
    }
    // Audio counts both as packets and as PCM: 1500 ms in the queue and 24000 frames at 48000 Hz
    // make 2000 ms.
    const int64_t queuedMs = m_hasAudio.load() ? m_audioPackets.durationMs()
            + int64_t(m_pcm.bufferedFrames()) * 1000 / m_settings.sampleRate
                                               : m_videoPackets.durationMs();
    // Full queues end the wait as well: the reader stops at its limits, so a refillMs beyond them
    // would never be reached.
    if (ended || queuedMs >= m_settings.refillMs || queuesFull()) {
        m_buffering.store(false);
        m_clock.setRunning(m_state == Playing);
        setStatusLocked(Buffered);
    }
}

void MediaStream::setStateLocked(State state)
{
    m_state = state;
    m_playing.store(state == Playing);
    // Resuming while the buffer is still filling leaves the clock stopped; updateBufferingLocked()
    // starts it after the refill.
    m_clock.setRunning(state == Playing && !m_buffering.load());
    postLocked(StreamEvent::State, state);
}

void MediaStream::setStatusLocked(Status status, int64_t ms)
{
    m_status = status;
    postLocked(StreamEvent::Status, status, ms);
}

// Called with m_mutex held, which keeps events from different threads in the order of the changes
// they report.
void MediaStream::postLocked(StreamEvent::Kind kind, int value, int64_t ms, const QString &message)
{
    StreamEvent event;
    event.kind = kind;
    event.streamId = m_id;
    event.generation = m_generation.load();
    event.value = value;
    event.ms = ms;
    event.message = message;
    m_relay.post(std::move(event));
}

#pragma once

#include "audiomixer.h"
#include "latestframe.h"
#include "mediaclock.h"
#include "mediasource.h"
#include "packetqueue.h"
#include "pcmbuffer.h"
#include "streamevent.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class AudioDecoder;
class EventRelay;
class IoGuard;
class MediaInput;
class VideoDecoder;

// What every stream of one engine shares.
struct StreamSettings
{
    int sampleRate = 48000;
    int ioTimeoutMs = 15000; // one blocking read of the medium longer than this fails it
    int refillMs = 1000; // a network stream that ran dry plays again with this much read
};

// One medium being played: a reader thread that opens and demuxes it, an audio and a video
// decoder thread, a clock, and the audio it offers the mixer. Commands come from the GUI
// thread and never wait for the medium; news goes out as events through the relay.
class MediaStream final : public AudioSource
{
public:
    enum State { Playing = 0, Paused = 1, Stopped = 2 };
    enum Status { NoMedia = 0, Loading = 1, Loaded = 2, Buffering = 3, Buffered = 4 };
    enum ErrorCode { PrepareFailed = 7, PlaybackFailed = 8 };

    MediaStream(int id, const StreamSettings &settings, EventRelay &relay);
    ~MediaStream();
    MediaStream(const MediaStream &) = delete;
    MediaStream &operator=(const MediaStream &) = delete;

    // Starts loading; false with *error when the source is refused or already given.
    bool open(const MediaSource &source, QString *error);
    // While loading, play is remembered and starts once the medium has loaded.
    bool play();
    bool pause();
    bool resume();
    // Nothing happens when the position is already within toleranceMs of ms; a negative
    // tolerance takes the source's.
    bool seek(int64_t ms, int toleranceMs = -1);
    bool setSpeed(double speed);
    void setVideoSize(int width, int height);
    // Moves where playing ends (-1: the end of the medium), also for a medium already loaded.
    bool setEnd(int64_t endMs);

    int64_t position() const;
    int64_t duration() const;
    int64_t bufferPosition() const;
    int state() const;
    int status() const;
    bool hasVideo() const;
    int videoWidth() const;
    int videoHeight() const;
    double speed() const;

    uint64_t generation() const { return m_generation.load(); }
    int serial() const { return m_serial.load(); }
    bool takePicture(LatestFrame::Picture *picture);

    // Mixer thread.
    void mixInto(float *out, int frames) override;
    bool canFill(int frames) const override;
    // The engine's position thread: positions, buffering and the end.
    void tick();
    // Starts closing without waiting, so that many streams close at once.
    void abort();

private:
    void read();
    bool prepare(MediaInput &input, QString *error);
    void readLoop(MediaInput &input);
    bool queuesFull() const;
    // fresh: nothing was read yet, so the input already stands at the start.
    void seekInput(MediaInput &input, int64_t targetMs, int serial, bool fresh);
    void route(AVPacket *packet, MediaInput &input);
    void fail(int code, const QString &message);

    void startPlayingLocked();
    void restartAtLocked(int64_t ms);
    void updateBufferingLocked();
    bool reachedEndLocked(int64_t position) const;
    void setStateLocked(State state);
    void setStatusLocked(Status status, int64_t ms = -1);
    void postLocked(StreamEvent::Kind kind, int value = 0, int64_t ms = -1,
                    const QString &message = QString());

    const int m_id;
    const StreamSettings m_settings;
    EventRelay &m_relay;
    std::unique_ptr<IoGuard> m_guard;
    std::unique_ptr<MediaInput> m_input; // made by the reader; outlives the decoders
    PacketQueue m_audioPackets;
    PacketQueue m_videoPackets;
    PcmBuffer m_pcm;
    MediaClock m_clock;
    LatestFrame m_frames;
    std::unique_ptr<AudioDecoder> m_audio; // made by the reader, under m_mutex
    std::unique_ptr<VideoDecoder> m_video;
    std::thread m_reader;

    mutable std::mutex m_mutex;
    std::condition_variable m_readerWake;
    MediaSource m_source;
    bool m_network = false; // the source's, looked up once: it reads the whole playlist
    bool m_opened = false;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_playPending = false;
    bool m_seekPending = false;
    int64_t m_seekTarget = 0;
    bool m_ended = false;
    bool m_beginPending = false;
    int64_t m_durationMs = -1;
    int m_videoWidth = -1;
    int m_videoHeight = -1;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    int64_t m_postedPosition = -1;
    int64_t m_postedBuffer = -1;
    Status m_status = NoMedia;
    State m_state = Stopped;

    std::atomic<uint64_t> m_generation { 0 };
    std::atomic<int> m_serial { 0 };
    std::atomic<double> m_speed { 1.0 };
    std::atomic<bool> m_hasAudio { false };
    std::atomic<bool> m_hasVideo { false };
    std::atomic<bool> m_playing { false }; // the mixer's view of m_state
    std::atomic<bool> m_buffering { false };
    std::atomic<bool> m_audioFlowing { false };
    std::atomic<bool> m_readerEnded { false };
    std::atomic<int64_t> m_endMs { -1 };
    std::atomic<int64_t> m_bufferMs { 0 };
    std::atomic<bool> m_aborted { false };
};

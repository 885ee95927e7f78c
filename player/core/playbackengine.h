#pragma once

#include "mediastream.h"

#include <QSize>
#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

class AudioMixer;
class EventRelay;
class MediaStreamListener;
class SdlAudioOutput;
struct MediaSource;

struct EngineSettings
{
    StreamSettings stream;
    int bufferFrames = 1024; // of the audio device
    // The device's first buffer waits this long at most for the first medium's samples.
    int firstSamplesWaitMs = 500;
    int tickMs = 40; // how often positions, buffering and the end are looked at
};

// The media engine: many streams at once, their audio mixed into the one output device,
// their news delivered on the GUI thread. Every call comes from the GUI thread (the thread
// of the application object). Commands answer with success, queries with the value or -1;
// a stream is named by the id createStream gave.
class PlaybackEngine
{
public:
    explicit PlaybackEngine(const EngineSettings &settings = EngineSettings());
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    // Opens the audio output device; false with *error when none opens or no application
    // object exists to deliver events on.
    bool start(QString *error);
    // Closes every stream, also those blocked in network I/O, and the device.
    void shutdown();
    bool isStarted() const;

    // -1 when the engine is not started. The listener must outlive the stream. Ids are never
    // given twice in a process, not even by a later engine.
    int createStream(MediaStreamListener *listener);
    void destroyStream(int id);

    bool open(int id, const MediaSource &source, QString *error);
    bool play(int id);
    bool pause(int id);
    bool resume(int id);
    bool seek(int id, int64_t ms, int toleranceMs = -1);
    bool setSpeed(int id, double speed);
    // Pictures of at most width × height, in the medium's shape; 0 × 0: its own size.
    bool setVideoSize(int id, int width, int height);
    bool setEnd(int id, int64_t endMs);

    int64_t position(int id) const;
    int64_t duration(int id) const;
    int64_t bufferPosition(int id) const;
    int state(int id) const;
    int status(int id) const;
    bool hasVideo(int id) const;
    QSize videoSize(int id) const;
    int streamCount() const;

private:
    std::shared_ptr<MediaStream> find(int id) const;
    void deliver(const StreamEvent &event);
    void tickLoop();

    const EngineSettings m_settings;
    std::unique_ptr<AudioMixer> m_mixer;
    std::unique_ptr<SdlAudioOutput> m_output;
    std::unique_ptr<EventRelay> m_relay;
    mutable std::mutex m_mutex; // the stream list
    std::map<int, std::shared_ptr<MediaStream>> m_streams;
    std::unordered_map<int, MediaStreamListener *> m_listeners; // GUI thread only
    std::thread m_ticker;
    std::condition_variable m_tickerWake;
    bool m_stopping = false;
};

/*
 * Runs the streams of one engine by id and ties them to a shared mixer, output device and event
 * relay. A command looks its stream up under the mutex and then calls it without the lock. A
 * ticker thread calls the streams at a regular interval, while the device's callback pulls sound
 * through the mixer. Events come back through the relay to deliver, which drops stale ones and
 * hands the rest to the stream's listener. Since these parts refer to each other by plain pointer
 * or reference, start and shutdown depend on their order.
 */
#include "playbackengine.h"

#include "audiomixer.h"
#include "eventrelay.h"
#include "mediastreamlistener.h"
#include "sdlaudiooutput.h"

#include <QCoreApplication>

#include <atomic>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Shared by every engine of the process: a player that outlived one engine cannot reach a
// stream of the next.
int nextStreamId()
{
    static std::atomic<int> s_next { 1 };
    return s_next++;
}

} // namespace

PlaybackEngine::PlaybackEngine(const EngineSettings &settings)
    : m_settings(settings)
{
}

PlaybackEngine::~PlaybackEngine()
{
    shutdown();
}

bool PlaybackEngine::start(QString *error)
{
    if (isStarted())
        return true;
    if (!QCoreApplication::instance()) {
        *error = QStringLiteral("The media engine needs an application object.");
        return false;
    }
    // This level holds for the whole process, not just for this engine.
    av_log_set_level(AV_LOG_ERROR);
    m_relay = std::make_unique<EventRelay>([this](const StreamEvent &event) { deliver(event); });
    m_mixer = std::make_unique<AudioMixer>(
        SdlAudioOutput::kChannels, std::chrono::milliseconds(m_settings.firstSamplesWaitMs));
    m_output = std::make_unique<SdlAudioOutput>();
    // The callback keeps this plain pointer, so the mixer has to exist before the device opens and
    // outlive it.
    AudioMixer *mixer = m_mixer.get();
    if (!m_output->open(
            m_settings.stream.sampleRate, m_settings.bufferFrames,
            [mixer](float *out, int frames) { mixer->mix(out, frames); }, error)) {
        // isStarted looks at m_output alone; left set after a failure, it would make the engine
        // count as started.
        m_output.reset();
        m_mixer.reset();
        m_relay.reset();
        return false;
    }
    // An earlier shutdown left this true, which would end the new ticker at once. No ticker runs
    // yet, so no lock is needed.
    m_stopping = false;
    m_ticker = std::thread([this] { tickLoop(); });
    return true;
}

void PlaybackEngine::shutdown()
{
    if (!isStarted())
        return;
    std::map<int, std::shared_ptr<MediaStream>> streams;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With the list emptied, find no longer returns these streams and the ticker has nothing
        // left to call.
        streams.swap(m_streams);
        m_stopping = true;
        m_tickerWake.notify_all();
    }
    // Joined after the lock is released, because the ticker needs the mutex to come back from its
    // wait.
    m_ticker.join();
    for (auto &entry : streams) {
        m_mixer->remove(entry.second.get());
        entry.second->abort(); // all at once: none waits for another's network
    }
    // The streams hold a reference to the relay, so they go before it.
    streams.clear();
    m_listeners.clear();
    m_mixer->stopWaiting();
    // The output goes before the mixer, which its callback uses.
    m_output.reset();
    m_mixer.reset();
    m_relay.reset();
}

bool PlaybackEngine::isStarted() const
{
    return bool(m_output);
}

int PlaybackEngine::createStream(MediaStreamListener *listener)
{
    if (!isStarted())
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int id = nextStreamId();
    auto stream = std::make_shared<MediaStream>(id, m_settings.stream, *m_relay);
    m_streams.emplace(id, stream);
    m_listeners.emplace(id, listener);
    // The mixer gets a plain pointer and no share in the stream, so the stream must be removed
    // from it before it is destroyed.
    m_mixer->add(stream.get());
    return id;
}

void PlaybackEngine::destroyStream(int id)
{
    std::shared_ptr<MediaStream> stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_streams.find(id);
        if (found == m_streams.end())
            return;
        // This share keeps the stream alive until the mixer has let go of it. The stream is then
        // released without the lock, so that closing it does not hold up the ticker.
        stream = found->second;
        m_streams.erase(found);
    }
    m_listeners.erase(id);
    m_mixer->remove(stream.get());
}

// Returns a share rather than a plain pointer, so the stream stays valid for the caller after the
// lock is gone, even if it leaves the list meanwhile.
std::shared_ptr<MediaStream> PlaybackEngine::find(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_streams.find(id);
    return found == m_streams.end() ? nullptr : found->second;
}

bool PlaybackEngine::open(int id, const MediaSource &source, QString *error)
{
    const auto stream = find(id);
    if (!stream) {
        *error = QStringLiteral("No such stream.");
        return false;
    }
    return stream->open(source, error);
}

// An unknown id and a refusal by the stream both answer false, as in the commands below.
bool PlaybackEngine::play(int id)
{
    const auto stream = find(id);
    return stream && stream->play();
}

bool PlaybackEngine::pause(int id)
{
    const auto stream = find(id);
    return stream && stream->pause();
}

bool PlaybackEngine::resume(int id)
{
    const auto stream = find(id);
    return stream && stream->resume();
}

bool PlaybackEngine::seek(int id, int64_t ms, int toleranceMs)
{
    const auto stream = find(id);
    return stream && stream->seek(ms, toleranceMs);
}

bool PlaybackEngine::setSpeed(int id, double speed)
{
    const auto stream = find(id);
    return stream && stream->setSpeed(speed);
}

bool PlaybackEngine::setVideoSize(int id, int width, int height)
{
    const auto stream = find(id);
    if (stream)
        stream->setVideoSize(width, height);
    // True says only that the stream exists.
    return bool(stream);
}

bool PlaybackEngine::setEnd(int id, int64_t endMs)
{
    const auto stream = find(id);
    return stream && stream->setEnd(endMs);
}

int64_t PlaybackEngine::position(int id) const
{
    const auto stream = find(id);
    return stream ? stream->position() : -1;
}

int64_t PlaybackEngine::duration(int id) const
{
    const auto stream = find(id);
    return stream ? stream->duration() : -1;
}

int64_t PlaybackEngine::bufferPosition(int id) const
{
    const auto stream = find(id);
    return stream ? stream->bufferPosition() : -1;
}

int PlaybackEngine::state(int id) const
{
    const auto stream = find(id);
    return stream ? stream->state() : -1;
}

int PlaybackEngine::status(int id) const
{
    const auto stream = find(id);
    return stream ? stream->status() : -1;
}

bool PlaybackEngine::hasVideo(int id) const
{
    const auto stream = find(id);
    return stream && stream->hasVideo();
}

QSize PlaybackEngine::videoSize(int id) const
{
    const auto stream = find(id);
    // An unknown id gives the invalid QSize, -1 by -1.
    return stream ? QSize(stream->videoWidth(), stream->videoHeight()) : QSize();
}

int PlaybackEngine::streamCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_streams.size());
}

void PlaybackEngine::deliver(const StreamEvent &event)
{
    const auto listener = m_listeners.find(event.streamId);
    // Holding a share here lets the listener destroy its own stream from inside the callback;
    // neither map entry is used after that call.
    const auto stream = find(event.streamId);
    if (listener == m_listeners.end() || !stream)
        return;
    // If an event was posted in generation 4 and a pause has since made it 5, a position is
    // dropped, while a status or an error still goes through.
    if (event.followsGeneration() && event.generation != stream->generation())
        return;
    if (event.kind != StreamEvent::Frame) {
        listener->second->streamEvent(event);
        return;
    }
    LatestFrame::Picture picture;
    // A Frame event carries no picture; whatever waits in the slot is taken now. Its serial is
    // compared because a seek may have come after it was decoded.
    if (stream->takePicture(&picture) && picture.serial == stream->serial())
        listener->second->streamPicture(picture.bytes, picture.width, picture.height,
                                        picture.ptsMs);
}

void PlaybackEngine::tickLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // The wait gives the mutex up; the ticks below run with it held, so no stream can leave
        // the list in between. tick must therefore not call anything here that takes the mutex. An
        // early wake only makes a tick come sooner.
        m_tickerWake.wait_for(lock, std::chrono::milliseconds(m_settings.tickMs));
        for (auto &entry : m_streams)
            entry.second->tick();
    }
}

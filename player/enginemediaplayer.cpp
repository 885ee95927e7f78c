/*
 * Drives one stream of the shared PlaybackEngine and turns its events into the player's signals.
 * open creates the stream and keeps its number with the url, course and key that identify the
 * medium; m_stream below 0 means there is none. State arrives in two ways, through streamEvent and
 * through syncState right after a command, and setState drops repeats. A handler may delete the
 * player, so methods that use it after an emit check a QPointer first.
 */
#include "enginemediaplayer.h"

#include "logstream.h"
#include "mediaengine.h"
#include "mediasource.h"
#include "mediavideosurface.h"
#include "playbackengine.h"
#include "playerregistry_p.h"
#include "streamevent.h"

namespace kiv {

namespace {

MediaSource sourceFor(const QString &url, const QString &courseId, const QByteArray &key,
                      const QString &serviceUrl, qint64 startMs, qint64 endMs, unsigned toleranceMs)
{
    // The address or the playlist text comes with the key, or the key (without one, the
    // playlist's address) with the playlist text.
    MediaSource source = MediaSource::fromTexts(url, key);
    source.courseId = courseId;
    source.baseUrl = serviceUrl;
    // A start of -200 becomes 0. Any negative end becomes -1, no end, while an end of 0 stays an
    // end position.
    source.startMs = qMax<qint64>(0, startMs);
    source.endMs = endMs < 0 ? -1 : endMs;
    source.toleranceMs = toleranceMs;
    return source;
}

} // namespace

EngineMediaPlayer::EngineMediaPlayer(QObject *parent)
    : AbstractLineMediaPlayer(parent)
{
}

EngineMediaPlayer::~EngineMediaPlayer()
{
    PlayerRegistry::leave(this);
    // No signal is emitted from here, and the surface keeps its last picture.
    release(false);
}

void EngineMediaPlayer::setServiceUrl(const QString &url)
{
    m_serviceUrl = url;
}

MediaVideoSurface *EngineMediaPlayer::videoOutput() const
{
    return m_output;
}

void EngineMediaPlayer::setVideoOutput(MediaVideoSurface *surface)
{
    if (surface == m_output)
        return;
    // Without this, a resize of the former surface would still change the picture size of the
    // stream.
    disconnect(m_outputResized);
    m_output = surface;
    if (surface) {
        m_outputResized = connect(surface, &MediaVideoSurface::resolutionChanged, this,
                                  &EngineMediaPlayer::applyVideoSize);
    }
    applyVideoSize();
}

void EngineMediaPlayer::setSpeed(double speed)
{
    // Written as a negation so that NaN is turned away along with zero and negative speeds.
    if (!(speed > 0.0))
        return;
    // Kept even without a medium; open gives it to the next stream.
    m_speed = speed;
    if (PlaybackEngine *engine = MediaEngine::engine(); engine && hasMedium())
        engine->setSpeed(m_stream, speed);
}

int EngineMediaPlayer::mediaStatus() const
{
    return m_status;
}

int EngineMediaPlayer::state() const
{
    return m_state;
}

qint64 EngineMediaPlayer::position() const
{
    PlaybackEngine *engine = MediaEngine::engine();
    return engine && hasMedium() ? qMax<qint64>(0, engine->position(m_stream)) : 0;
}

qint64 EngineMediaPlayer::bufferPosition() const
{
    PlaybackEngine *engine = MediaEngine::engine();
    return engine && hasMedium() ? qMax<qint64>(0, engine->bufferPosition(m_stream)) : 0;
}

qint64 EngineMediaPlayer::duration() const
{
    PlaybackEngine *engine = MediaEngine::engine();
    return engine && hasMedium() ? qMax<qint64>(0, engine->duration(m_stream)) : 0;
}

QSize EngineMediaPlayer::resolution() const
{
    PlaybackEngine *engine = MediaEngine::engine();
    return engine && hasMedium() ? engine->videoSize(m_stream) : QSize();
}

bool EngineMediaPlayer::isVideo() const
{
    PlaybackEngine *engine = MediaEngine::engine();
    return engine && hasMedium() && engine->hasVideo(m_stream);
}

bool EngineMediaPlayer::holdsMedium(const QString &url, const QString &courseId,
                                    const QByteArray &key) const
{
    return hasMedium() && url == m_url && courseId == m_courseId && key == m_key;
}

bool EngineMediaPlayer::open(const QString &url, const QString &courseId, const QByteArray &key,
                             qint64 startMs, qint64 endMs, unsigned toleranceMs)
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (!engine || url.isEmpty())
        return false;
    // The same medium keeps its stream: only its end and position change, with no closing signals
    // and no Loading status. Opened again with 3000 to 8000, it gets the end 8000 and a seek to
    // 3000.
    if (holdsMedium(url, courseId, key)) {
        m_endMs = endMs < 0 ? -1 : endMs;
        engine->setEnd(m_stream, m_endMs);
        engine->seek(m_stream, qMax<qint64>(0, startMs), int(toleranceMs));
        syncState();
        return true;
    }
    QPointer<EngineMediaPlayer> alive(this);
    // The old medium is closed and its signals are sent before the new stream exists, so listeners
    // hear of the old end before Loading.
    stop();
    if (!alive)
        return false;

    const MediaSource source
        = sourceFor(url, courseId, key, m_serviceUrl, startMs, endMs, toleranceMs);
    const int stream = engine->createStream(this);
    QString why;
    if (stream < 0 || !engine->open(stream, source, &why)) {
        // m_stream is not set yet, so release() would not find this stream; it has to be destroyed
        // here.
        if (stream >= 0)
            engine->destroyStream(stream);
        kivqbase::logStream(5).noquote()
            << "kiv: the medium is refused:" << (why.isEmpty() ? QStringLiteral("no stream") : why);
        return false;
    }
    // Set before applyVideoSize, which does nothing while hasMedium() is false.
    m_stream = stream;
    m_url = url;
    m_courseId = courseId;
    m_key = key;
    m_endMs = source.endMs;
    m_pictureShown = false;
    engine->setSpeed(stream, m_speed);
    applyVideoSize();
    // Comes last, because a handler may delete the player.
    setStatus(Loading);
    return true;
}

void EngineMediaPlayer::play()
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (!hasMedium())
        return;
    if (!engine || !engine->play(m_stream)) {
        // Unlike failed(), this leaves the medium open and the state as it was.
        emit error(-1);
        return;
    }
    syncState();
}

void EngineMediaPlayer::pause()
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (engine && hasMedium() && engine->pause(m_stream))
        syncState();
}

void EngineMediaPlayer::resume()
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (engine && hasMedium() && engine->resume(m_stream))
        syncState();
}

void EngineMediaPlayer::stop()
{
    if (!hasMedium())
        return;
    // The stream is gone before the first signal, so a handler that asks finds no medium and
    // position 0. The signals then come as NoMedia, Stopped, endPlay; finished is kept for a
    // medium that reached its end.
    release(true);
    QPointer<EngineMediaPlayer> alive(this);
    setStatus(NoMedia);
    if (alive)
        setState(Stopped);
    if (alive)
        emit endPlay();
}

void EngineMediaPlayer::setPosition(qint64 ms, unsigned toleranceMs)
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (engine && hasMedium() && engine->seek(m_stream, qMax<qint64>(0, ms), int(toleranceMs)))
        syncState();
}

qint64 EngineMediaPlayer::endTime() const
{
    return m_endMs;
}

void EngineMediaPlayer::preloadMedia(const QString &, const QString &, const QByteArray &, qint64)
{
}

void EngineMediaPlayer::release(bool clearPicture)
{
    if (!hasMedium())
        return;
    if (PlaybackEngine *engine = MediaEngine::engine())
        engine->destroyStream(m_stream);
    // Status and state are left alone here; stop() and failed() set them afterwards, each in its
    // own order.
    m_stream = -1;
    m_url.clear();
    m_courseId.clear();
    m_key.clear();
    m_endMs = -1;
    if (clearPicture && m_pictureShown && m_output) {
        m_output->clear();
        m_output->notifyFrameProduced(VideoFrame(), false);
    }
    m_pictureShown = false;
}

void EngineMediaPlayer::failed(int code, const QString &message)
{
    kivqbase::logStream(5).noquote()
        << QStringLiteral("kiv: the medium failed (%1): %2").arg(code).arg(message);
    // A failure is told as Stopped, error, NoMedia, without endPlay or finished.
    release(true);
    QPointer<EngineMediaPlayer> alive(this);
    setState(Stopped);
    if (alive)
        emit error(code);
    if (alive)
        setStatus(NoMedia);
}

void EngineMediaPlayer::syncState()
{
    PlaybackEngine *engine = MediaEngine::engine();
    const int state = engine && hasMedium() ? engine->state(m_stream) : -1;
    // -1 stands for no engine or no medium. An end already reported has m_state at Stopped and
    // returns here, so its signals are not sent twice.
    if (state < 0 || state == m_state)
        return;
    // When m_state is Playing and the engine already says Stopped, the signals are the same as for
    // an End event.
    const bool ended = state == Stopped;
    QPointer<EngineMediaPlayer> alive(this);
    setState(state);
    if (alive && ended)
        emit endPlay();
    if (alive && ended)
        emit finished();
}

void EngineMediaPlayer::setState(int state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a handler that calls state() reads the new value.
    m_state = state;
    QPointer<EngineMediaPlayer> alive(this);
    emit stateChanged(state);
    if (alive && state == Playing)
        tellPlayingOthers();
}

void EngineMediaPlayer::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit mediaStatusChanged(status);
}

void EngineMediaPlayer::applyVideoSize()
{
    PlaybackEngine *engine = MediaEngine::engine();
    if (!engine || !hasMedium())
        return;
    // QSize() is -1 × -1, so without a surface the engine is given 0 × 0, which VideoDecoder takes
    // as no bound.
    const QSize size = m_output ? m_output->resolution() : QSize();
    engine->setVideoSize(m_stream, qMax(0, size.width()), qMax(0, size.height()));
}

void EngineMediaPlayer::streamEvent(const StreamEvent &event)
{
    QPointer<EngineMediaPlayer> alive(this);
    switch (event.kind) {
    case StreamEvent::Status:
        setStatus(event.value);
        break;
    case StreamEvent::State:
        setState(event.value);
        break;
    case StreamEvent::Position:
        emit positionChanged(event.ms);
        break;
    case StreamEvent::BufferPosition:
        emit bufferChanged(event.ms);
        break;
    case StreamEvent::BeginToPlay:
        emit beginToPlay();
        break;
    case StreamEvent::End:
        setState(Stopped);
        if (alive)
            emit endPlay();
        if (alive)
            emit finished();
        break;
    case StreamEvent::Error:
        failed(event.value, event.message);
        break;
    // Nothing to do here: pictures come through streamPicture.
    case StreamEvent::Frame:
        break;
    }
}

void EngineMediaPlayer::streamPicture(const QByteArray &rgba, int width, int height, int64_t)
{
    if (!m_output)
        return;
    // Tells release() that the surface has a picture to replace with an empty frame.
    m_pictureShown = true;
    m_output->notifyFrameProduced(VideoFrame(VideoFrame::Rgba, rgba, QSize(width, height)), false);
}

} // namespace kiv

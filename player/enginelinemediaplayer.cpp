/*
 * Runs a media line over one or two EngineMediaPlayer objects. Queries and playback commands go to
 * m_front, and only its signals are passed on. A preload opens a medium in m_back; a later open of
 * the same url, course and key swaps the two pointers, then moves the stream that is already open
 * to the asked start. A handler of a signal may delete the line, so code that goes on after an
 * emit checks a QPointer first.
 */
#include "enginelinemediaplayer.h"

#include "enginemediaplayer.h"
#include "mediavideosurface.h"
#include "playerregistry_p.h"

namespace kiv {

EngineLineMediaPlayer::EngineLineMediaPlayer(bool withBackPlayer, QObject *parent)
    : AbstractLineMediaPlayer(parent)
    , m_front(makePlayer())
    , m_back(withBackPlayer ? makePlayer() : nullptr)
{
}

EngineLineMediaPlayer::~EngineLineMediaPlayer()
{
    PlayerRegistry::leave(this);
    // The inner players go before the base class, so none of them reaches a half-gone line.
    delete m_back;
    delete m_front;
}

EngineMediaPlayer *EngineLineMediaPlayer::makePlayer()
{
    auto *player = new EngineMediaPlayer(this);
    PlayerRegistry::leave(player);
    // Forwards what the current player says; the back player stays silent.
    auto forward = [this, player](auto signal, auto relay) {
        // m_front is read when the signal arrives, not when the connection is made, so a swap
        // moves the forwarding to the other player without reconnecting.
        connect(player, signal, this, [this, player, relay](auto... values) {
            if (player == m_front)
                (this->*relay)(values...);
        });
    };
    forward(&EngineMediaPlayer::mediaStatusChanged, &EngineLineMediaPlayer::mediaStatusChanged);
    forward(&EngineMediaPlayer::positionChanged, &EngineLineMediaPlayer::positionChanged);
    forward(&EngineMediaPlayer::bufferChanged, &EngineLineMediaPlayer::bufferChanged);
    forward(&EngineMediaPlayer::beginToPlay, &EngineLineMediaPlayer::beginToPlay);
    forward(&EngineMediaPlayer::endPlay, &EngineLineMediaPlayer::endPlay);
    forward(&EngineMediaPlayer::finished, &EngineLineMediaPlayer::finished);
    forward(&EngineMediaPlayer::error, &EngineLineMediaPlayer::error);
    // Not made with forward, because a front player that starts playing must also make the line
    // call tellPlayingOthers, once the handlers of stateChanged have left the line alive.
    connect(player, &EngineMediaPlayer::stateChanged, this, [this, player](int state) {
        if (player != m_front)
            return;
        QPointer<EngineLineMediaPlayer> alive(this);
        emit stateChanged(state);
        if (alive && state == Playing)
            tellPlayingOthers();
    });
    return player;
}

void EngineLineMediaPlayer::setServiceUrl(const QString &url)
{
    m_front->setServiceUrl(url);
    if (m_back)
        m_back->setServiceUrl(url);
}

MediaVideoSurface *EngineLineMediaPlayer::videoOutput() const
{
    return m_output;
}

void EngineLineMediaPlayer::setVideoOutput(MediaVideoSurface *surface)
{
    m_output = surface;
    // The back player gets no surface, so streamPicture drops the pictures of a preloaded medium.
    m_front->setVideoOutput(surface);
}

void EngineLineMediaPlayer::setSpeed(double speed)
{
    m_front->setSpeed(speed);
    if (m_back)
        m_back->setSpeed(speed);
}

int EngineLineMediaPlayer::mediaStatus() const
{
    return m_front->mediaStatus();
}

int EngineLineMediaPlayer::state() const
{
    return m_front->state();
}

qint64 EngineLineMediaPlayer::position() const
{
    return m_front->position();
}

qint64 EngineLineMediaPlayer::bufferPosition() const
{
    return m_front->bufferPosition();
}

qint64 EngineLineMediaPlayer::duration() const
{
    return m_front->duration();
}

QSize EngineLineMediaPlayer::resolution() const
{
    return m_front->resolution();
}

bool EngineLineMediaPlayer::isVideo() const
{
    return m_front->isVideo();
}

bool EngineLineMediaPlayer::open(const QString &url, const QString &courseId, const QByteArray &key,
                                 qint64 startMs, qint64 endMs, unsigned toleranceMs)
{
    if (url.isEmpty())
        return false;
    // The front player is asked first: if it already holds the medium, its own open only seeks.
    // After a switch the open below takes that same path. Preloaded at 0 and opened with 5000 to
    // 9000, the stream gets its end set to 9000 and a seek to 5000.
    if (m_back && !m_front->holdsMedium(url, courseId, key)
        && m_back->holdsMedium(url, courseId, key)) {
        QPointer<EngineLineMediaPlayer> alive(this);
        switchToBack();
        if (!alive)
            return false;
    }
    return m_front->open(url, courseId, key, startMs, endMs, toleranceMs);
}

// The current medium is closed as by stop(), then the preloaded one is current and reports
// its media status.
void EngineLineMediaPlayer::switchToBack()
{
    QPointer<EngineLineMediaPlayer> alive(this);
    m_front->setVideoOutput(nullptr); // the next picture replaces the last one, no black between
    // Stopped before the swap, while it is still m_front, so its closing signals are forwarded.
    // Afterwards it is empty and serves the next preload.
    m_front->stop();
    if (!alive)
        return;
    std::swap(m_front, m_back);
    m_front->setVideoOutput(m_output);
    // The status changes of this player were held back while it was the back one, so its present
    // status is told here.
    emit mediaStatusChanged(m_front->mediaStatus());
}

void EngineLineMediaPlayer::play()
{
    m_front->play();
}

void EngineLineMediaPlayer::pause()
{
    m_front->pause();
}

void EngineLineMediaPlayer::resume()
{
    m_front->resume();
}

void EngineLineMediaPlayer::stop()
{
    if (m_back)
        m_back->stop();
    // Stopped last, since a handler of its signals may delete the line and m_back could not be
    // read afterwards.
    m_front->stop();
}

void EngineLineMediaPlayer::setPosition(qint64 ms, unsigned toleranceMs)
{
    m_front->setPosition(ms, toleranceMs);
}

qint64 EngineLineMediaPlayer::endTime() const
{
    return m_front->endTime();
}

void EngineLineMediaPlayer::preloadMedia(const QString &url, const QString &courseId,
                                         const QByteArray &key, qint64 startMs)
{
    if (!m_back || url.isEmpty() || m_front->holdsMedium(url, courseId, key))
        return;
    // Opened without an end and not played. The result is not needed: after a refusal the back
    // player holds nothing, and a later open loads the medium in front.
    m_back->open(url, courseId, key, startMs, -1, 0);
}

} // namespace kiv

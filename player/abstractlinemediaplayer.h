#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

namespace kiv {

class MediaVideoSurface;

// A media player as the runtime, the stage and the exercises use it. Media status: 0 none,
// 1 loading, 2 loaded (duration known), 3 buffering, 4 buffered. State: 0 playing, 1 paused,
// 2 stopped. Positions and durations are milliseconds. Every call and every signal is on the
// GUI thread; commands do nothing while no medium is open.
class AbstractLineMediaPlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(AbstractLineMediaPlayer)

public:
    enum Status { NoMedia = 0, Loading = 1, Loaded = 2, Buffering = 3, Buffered = 4 };
    enum State { Playing = 0, Paused = 1, Stopped = 2 };

    explicit AbstractLineMediaPlayer(QObject *parent = nullptr);
    ~AbstractLineMediaPlayer() override;

    // The base against which the addresses of an HLS playlist's entries are resolved.
    virtual void setServiceUrl(const QString &url) = 0;
    virtual MediaVideoSurface *videoOutput() const = 0;
    // Held weakly; null detaches.
    virtual void setVideoOutput(MediaVideoSurface *surface) = 0;
    virtual void setSpeed(double speed) = 0;
    virtual int mediaStatus() const = 0;
    virtual int state() const = 0;
    virtual bool isPlaying() const;
    virtual bool isPaused() const;
    virtual bool isStopped() const;
    virtual qint64 position() const = 0;
    virtual qint64 bufferPosition() const = 0;
    virtual qint64 duration() const = 0;
    // The medium's picture size; invalid without video.
    virtual QSize resolution() const = 0;
    virtual bool isVideo() const = 0;
    // Opens url (an address, a path or the text of an HLS playlist) from startMs to endMs (-1:
    // to the end) without playing it; key is the supplied key of HLS segments, mixed with
    // courseId. Callers may also give the key (or, without one, the playlist's address) as url
    // and the playlist text as key: a text beginning with "#EXTM3U" is the playlist. The
    // medium already open is only moved to startMs when it stands farther than toleranceMs
    // from it. False for an empty url or a source that is refused.
    virtual bool open(const QString &url, const QString &courseId, const QByteArray &key,
                      qint64 startMs, qint64 endMs, unsigned toleranceMs)
        = 0;
    // Plays; while the medium still loads, playing starts once it has loaded.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Closes the medium: media status 0, state 2, then endPlay().
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms, unsigned toleranceMs) = 0;
    // Where playing ends; -1 for the end of the medium or without one.
    virtual qint64 endTime() const = 0;
    // Prepares a medium so that a later open of it starts without loading; players without a
    // back player ignore it.
    virtual void preloadMedia(const QString &url, const QString &courseId, const QByteArray &key,
                              qint64 startMs)
        = 0;
    // Every other player of the process emits otherBeginToPlay().
    virtual void notifyOtherBeginToPlay();

signals:
    void mediaStatusChanged(int status);
    void stateChanged(int state);
    void positionChanged(qlonglong pos);
    void bufferChanged(qlonglong buffer_pos);
    void beginToPlay();
    // Playing ended: by stop(), by replacing the medium, or at the end before finished().
    void endPlay();
    void finished();
    // 7: the medium could not be prepared; 8: it failed while playing; -1: play was refused.
    void error(int code);
    void otherBeginToPlay();

protected:
    // Every other player that plays emits otherBeginToPlay(); for a player that began to play.
    void tellPlayingOthers();
};

} // namespace kiv

#pragma once

#include "abstractlinemediaplayer.h"
#include "mediastreamlistener.h"

#include <QPointer>

namespace kiv {

// A media player over one stream of the process-wide media engine. Made stopped, without a
// medium, at speed 1.0. Opening another medium replaces the stream; stop() and destruction
// close it, and nothing of a closed stream reaches the player afterwards.
class EngineMediaPlayer : public AbstractLineMediaPlayer, private MediaStreamListener
{
    Q_OBJECT
    Q_DISABLE_COPY(EngineMediaPlayer)

public:
    explicit EngineMediaPlayer(QObject *parent = nullptr);
    ~EngineMediaPlayer() override;

    void setServiceUrl(const QString &url) override;
    MediaVideoSurface *videoOutput() const override;
    void setVideoOutput(MediaVideoSurface *surface) override;
    void setSpeed(double speed) override;
    int mediaStatus() const override;
    int state() const override;
    qint64 position() const override;
    qint64 bufferPosition() const override;
    qint64 duration() const override;
    QSize resolution() const override;
    bool isVideo() const override;
    // False also when no media engine runs or it refuses the stream.
    bool open(const QString &url, const QString &courseId, const QByteArray &key, qint64 startMs,
              qint64 endMs, unsigned toleranceMs) override;
    // error(-1) when the engine refuses.
    void play() override;
    void pause() override;
    void resume() override;
    // Also sends the video output an empty frame when it had shown a picture.
    void stop() override;
    void setPosition(qint64 ms, unsigned toleranceMs) override;
    qint64 endTime() const override;
    // A single stream has nothing to preload into.
    void preloadMedia(const QString &url, const QString &courseId, const QByteArray &key,
                      qint64 startMs) override;

    // Whether this medium is open (loading or loaded).
    bool holdsMedium(const QString &url, const QString &courseId, const QByteArray &key) const;

private:
    void streamEvent(const StreamEvent &event) override;
    void streamPicture(const QByteArray &rgba, int width, int height, int64_t ptsMs) override;

    bool hasMedium() const { return m_stream >= 0; }
    // Closes the stream without a signal of the player's own; with clearPicture the output,
    // when it showed a picture, gets the empty frame.
    void release(bool clearPicture);
    void failed(int code, const QString &message);
    // Takes the engine's state after a command; an end nobody was told of is told now.
    void syncState();
    void setState(int state);
    void setStatus(int status);
    void applyVideoSize();

    int m_stream = -1;
    QString m_url;
    QString m_courseId;
    QByteArray m_key;
    QString m_serviceUrl;
    qint64 m_endMs = -1;
    double m_speed = 1.0;
    int m_status = NoMedia;
    int m_state = Stopped;
    bool m_pictureShown = false;
    QPointer<MediaVideoSurface> m_output;
    QMetaObject::Connection m_outputResized;
};

} // namespace kiv

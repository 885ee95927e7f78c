#pragma once

#include "abstractlinemediaplayer.h"

#include <QPointer>

namespace kiv {

class EngineMediaPlayer;

// The player of a story's main media line. With a back player, preloadMedia opens the next
// medium in the background, and an open of that medium switches to it without loading it
// again. Only the current medium is heard, seen and reported.
class EngineLineMediaPlayer : public AbstractLineMediaPlayer
{
    Q_OBJECT
    Q_DISABLE_COPY(EngineLineMediaPlayer)

public:
    explicit EngineLineMediaPlayer(bool withBackPlayer, QObject *parent = nullptr);
    ~EngineLineMediaPlayer() override;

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
    bool open(const QString &url, const QString &courseId, const QByteArray &key, qint64 startMs,
              qint64 endMs, unsigned toleranceMs) override;
    void play() override;
    void pause() override;
    void resume() override;
    // Closes the current medium and the preloaded one.
    void stop() override;
    void setPosition(qint64 ms, unsigned toleranceMs) override;
    qint64 endTime() const override;
    void preloadMedia(const QString &url, const QString &courseId, const QByteArray &key,
                      qint64 startMs) override;

private:
    EngineMediaPlayer *makePlayer();
    void switchToBack();

    EngineMediaPlayer *m_front;
    EngineMediaPlayer *m_back; // null without a back player
    QPointer<MediaVideoSurface> m_output;
};

} // namespace kiv

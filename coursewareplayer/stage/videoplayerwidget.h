#pragma once

#include "smallplayerwidget.h"
#include "videoframe.h"

namespace kivqplayer {

class VideoWidget;

// The small player of a video element: the picture, a cover while stopped, and a panel over
// the picture with the play button, the progress and the remaining time, shown while the
// mouse is over a paused player. GUI thread only.
class VideoPlayerWidget : public SmallPlayerWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(VideoPlayerWidget)

public:
    // repaintOnFrame false: the video widget reports painted frames through framePainted()
    // instead of repainting itself.
    VideoPlayerWidget(bool repaintOnFrame, QWidget *parent);

    // An empty path clears the picture; a picture that does not load gives an empty cover.
    void setCover(const QString &imagePath);
    void setVideoFrame(const kiv::VideoFrame &frame);
    const kiv::VideoFrame &coverFrame() const { return m_coverFrame; }
    VideoWidget *videoWidget() const { return m_videoWidget; }
    QFrame *controlPanel() const { return m_controlPanel; }

signals:
    void framePainted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    void onStopped() override;
    void onToggled(bool playing) override;
    void onMediaLoaded() override;
    void onMediaPlayerCreated(kiv::EngineMediaPlayer *player) override;
    void onMediaUrlChanging() override;

private:
    VideoWidget *m_videoWidget;
    QFrame *m_controlPanel;
    kiv::VideoFrame m_coverFrame;
};

} // namespace kivqplayer

/*
 * Builds the small video player from two overlapping children of equal size, the picture below and
 * the control panel above. Decoded frames travel from the media player's surface to the video
 * widget, and the cover takes their place when playback stops. Play state and mouse movement
 * decide whether the panel is visible.
 */
#include "videoplayerwidget.h"
#include "videowidget.h"

#include "enginemediaplayer.h"
#include "mediavideosurface.h"
#include "slider.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivqplayer {

// The panel is created after the picture, and later siblings are stacked on top, so it lies over
// the video.
VideoPlayerWidget::VideoPlayerWidget(bool repaintOnFrame, QWidget *parent)
    : SmallPlayerWidget(parent)
    , m_videoWidget(new VideoWidget(this))
    , m_controlPanel(new QFrame(this))
    , m_coverFrame(0, QByteArray(), QSize(-1, -1))
{
    m_quietRangeOnLoad = true;
    m_videoWidget->setRepaintOnFrame(repaintOnFrame);

    m_controlPanel->setObjectName(QStringLiteral("control_panel"));
    auto *column = new QVBoxLayout(m_controlPanel);
    column->setContentsMargins(0, 0, 0, 5);
    column->setSpacing(0);
    // Balances the 24 pixel bottom bar and the 5 pixel margin below it, so the play button sits in
    // the middle. With a height of 200 and a button of 42, each stretch gets 50 and the button's
    // centre is at 100.
    column->addSpacing(29);
    column->addStretch(1);
    column->addWidget(playButton(), 0, Qt::AlignHCenter | Qt::AlignVCenter);
    column->addStretch(1);

    auto *bottom = new QFrame(m_controlPanel);
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->setFixedHeight(24);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    slider()->setObjectName(QStringLiteral("progress"));
    slider()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    timeLabel()->setAlignment(Qt::AlignVCenter);
    timeLabel()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(slider(), 2);
    row->addWidget(timeLabel(), 0, Qt::AlignRight);
    column->addWidget(bottom);

    m_controlPanel->hide();
    connect(m_videoWidget, &VideoWidget::framePainted, this, &VideoPlayerWidget::framePainted);
}

void VideoPlayerWidget::onMediaUrlChanging()
{
    // Forgets the old media's cover, so a stop before the next setCover() cannot bring it back.
    m_coverFrame = kiv::VideoFrame(0, QByteArray(), QSize(-1, -1));
}

void VideoPlayerWidget::onStopped()
{
    slider()->hide();
    timeLabel()->hide();
    m_controlPanel->show();
    m_videoWidget->setVideoFrame(m_coverFrame);
}

// While paused, the panel stays up with the play button alone; the progress and time are hidden.
void VideoPlayerWidget::onToggled(bool playing)
{
    if (playing) {
        m_controlPanel->hide();
        return;
    }
    slider()->hide();
    timeLabel()->hide();
    m_controlPanel->show();
}

void VideoPlayerWidget::onMediaLoaded()
{
    slider()->show();
    timeLabel()->show();
}

void VideoPlayerWidget::onMediaPlayerCreated(kiv::EngineMediaPlayer *player)
{
    // A player that already has an output keeps it, which also prevents a second connection.
    if (player->videoOutput())
        return;
    auto *surface = new kiv::MediaVideoSurface(player);
    player->setVideoOutput(surface);
    connect(surface, &kiv::MediaVideoSurface::frameProduced, this,
            [this](const kiv::VideoFrame &frame) {
                // A frame that arrives after the player is gone is dropped, or it would cover the
                // picture set since.
                if (mediaPlayer())
                    m_videoWidget->setVideoFrame(frame);
            });
}

void VideoPlayerWidget::setCover(const QString &imagePath)
{
    if (imagePath.isEmpty()) {
        m_coverFrame = kiv::VideoFrame(0, QByteArray(), QSize(0, 0));
        m_videoWidget->setVideoFrame(m_coverFrame);
        return;
    }
    QImage image(imagePath);
    if (image.isNull()) {
        m_coverFrame = kiv::VideoFrame();
    } else {
        // Four bytes per pixel leave no padding at the row ends, so the byte count is exactly
        // width * height * 4, which VideoWidget::setVideoFrame() demands. A cover of 640 x 360
        // gives 921600 bytes. QByteArray copies them, so the cover outlives the local image.
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        m_coverFrame = kiv::VideoFrame(
            0, QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
            image.size());
    }
    m_videoWidget->setVideoFrame(m_coverFrame);
}

void VideoPlayerWidget::setVideoFrame(const kiv::VideoFrame &frame)
{
    m_videoWidget->setVideoFrame(frame);
}

void VideoPlayerWidget::resizeEvent(QResizeEvent *event)
{
    SmallPlayerWidget::resizeEvent(event);
    // No layout manages these two, since they overlap, so both have to follow the size by hand.
    m_controlPanel->resize(size());
    m_videoWidget->resize(size());
    if (kiv::EngineMediaPlayer *player = mediaPlayer()) {
        if (kiv::MediaVideoSurface *surface = player->videoOutput())
            surface->setResolution(size());
    }
}

void VideoPlayerWidget::enterEvent(QEvent *event)
{
    if (mediaPlayer())
        m_controlPanel->show();
    SmallPlayerWidget::enterEvent(event);
}

void VideoPlayerWidget::leaveEvent(QEvent *event)
{
    // Only a playing video loses its panel when the mouse leaves; a paused one keeps its play
    // button in sight.
    if (mediaPlayer() && mediaPlayer()->isPlaying())
        m_controlPanel->hide();
    SmallPlayerWidget::leaveEvent(event);
}

} // namespace kivqplayer

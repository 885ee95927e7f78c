/*
 * Lays out the button, slider and time label of SmallPlayerWidget in one row and, in compact form,
 * swaps the button for an animated picture while it plays. The play button's checked state decides
 * which of the two is shown; onToggled() applies it, and onStopped() brings the button back
 * whatever that state is. The slider and the time start disabled and are enabled when the media
 * has loaded.
 */
#include "audioplayerwidget.h"

#include "slider.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>

namespace kivqplayer {

namespace {

const char kPlayingPicture[] = ":/kivqplayer/style/images/widget/av_playing.gif";

} // namespace

AudioPlayerWidget::AudioPlayerWidget(bool compact, QWidget *parent)
    : SmallPlayerWidget(parent)
    , m_compact(compact)
    , m_playContainer(new QWidget(this))
    , m_playingLabel(new QLabel(m_playContainer))
{
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    m_playContainer->setObjectName(QStringLiteral("play_container"));
    playButton()->setParent(m_playContainer);
    playButton()->setFlat(true);
    slider()->setParent(this);
    slider()->setObjectName(QStringLiteral("slider"));
    slider()->setEnabled(false);
    timeLabel()->setParent(this);
    timeLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    timeLabel()->setEnabled(false);
    m_playingLabel->setObjectName(QStringLiteral("playing"));
    m_playingLabel->setAlignment(Qt::AlignCenter);
    m_playingLabel->setScaledContents(true);
    m_playingLabel->hide();
    playButton()->raise();
    if (compact) {
        slider()->hide();
        timeLabel()->hide();
    }
}

void AudioPlayerWidget::onStopped()
{
    playButton()->show();
    m_playingLabel->hide();
    if (QMovie *movie = m_playingLabel->movie())
        movie->stop();
    // After a stop the time stays enabled only if a duration is known.
    timeLabel()->setEnabled(duration() > 0);
}

void AudioPlayerWidget::onToggled(bool)
{
    updatePlayingPicture();
}

void AudioPlayerWidget::onMediaLoaded()
{
    slider()->setEnabled(true);
    timeLabel()->setEnabled(true);
}

void AudioPlayerWidget::updatePlayingPicture()
{
    if (playButton()->isChecked() && m_compact) {
        // The movie is created the first time the compact player plays, belongs to the label and
        // is reused afterwards.
        if (!m_playingLabel->movie())
            m_playingLabel->setMovie(
                new QMovie(QString::fromLatin1(kPlayingPicture), QByteArray(), m_playingLabel));
        m_playingLabel->movie()->start();
        m_playingLabel->show();
        playButton()->hide();
        return;
    }
    m_playingLabel->hide();
    if (QMovie *movie = m_playingLabel->movie())
        movie->stop();
    playButton()->show();
}

void AudioPlayerWidget::mousePressEvent(QMouseEvent *event)
{
    // While playing, the picture stands where the hidden button was, so a press on it is passed on
    // as a click. click() works on a hidden button as long as it is enabled.
    if (m_playingLabel->isVisibleTo(this) && childAt(event->pos()) == m_playingLabel)
        playButton()->click();
    SmallPlayerWidget::mousePressEvent(event);
}

void AudioPlayerWidget::resizeEvent(QResizeEvent *event)
{
    SmallPlayerWidget::resizeEvent(event);
    const QRect area = contentsRect();
    const int x = area.x(), y = area.y(), w = area.width(), h = area.height();
    // The height fixes a square at the left for the button or picture, the time takes its hinted
    // width at the right, and the slider gets what remains. With an area of 200 by 36 at 0, 0 and
    // a time 40 wide, the slider starts at 36 with a width of 124 and the time at 159.
    m_playContainer->resize(h, h);
    playButton()->resize(h, h);
    m_playingLabel->resize(h, h);
    m_playContainer->move(x, y);
    const QSize time = timeLabel()->sizeHint();
    timeLabel()->setGeometry(x + w - 1 - time.width(), y + (h - time.height()) / 2, time.width(),
                             time.height());
    const int sliderHeight = slider()->sizeHint().height();
    slider()->setGeometry(x + h, y + (h - sliderHeight) / 2, w - time.width() - h, sliderHeight);
}

} // namespace kivqplayer

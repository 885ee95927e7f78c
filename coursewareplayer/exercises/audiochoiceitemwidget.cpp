/*
 * Puts two children into the index label of a text option, a play button and an animated mark, and
 * shows one of them at a time. A click on the button goes out as playClicked, a press on the
 * visible mark as stopClicked. The item plays no sound itself: whoever receives the signals
 * switches the display with setPlaying.
 */
#include "audiochoiceitemwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>

namespace kivqplayer {

AudioChoiceItemWidget::AudioChoiceItemWidget(int index, Qt::CheckState state, QWidget *parent)
    : TextChoiceItemWidget(index, state, parent)
    , m_playingLabel(new QLabel(indexLabel()))
    , m_play(new QPushButton(indexLabel()))
{
    indexLabel()->clear();
    m_playingLabel->setObjectName(QStringLiteral("playing"));
    m_playingLabel->hide();
    m_play->setObjectName(QStringLiteral("play"));
    auto *layout = new QHBoxLayout(indexLabel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_playingLabel, 0, Qt::AlignCenter);
    layout->addWidget(m_play, 0, Qt::AlignCenter);
    connect(m_play, &QPushButton::clicked, this, &AudioChoiceItemWidget::playClicked);
}

void AudioChoiceItemWidget::setIndex(int) { }

void AudioChoiceItemWidget::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    m_play->setVisible(!playing);
    // m_playing starts false, so the first call to get this far is setPlaying(true), and the
    // animation is loaded only for options that are played.
    if (!m_movie) {
        m_movie
            = new QMovie(QStringLiteral(":/images/ppt/exercise/playing.gif"), QByteArray(), this);
        m_playingLabel->setMovie(m_movie);
    }
    m_movie->start();
    m_playingLabel->setVisible(playing);
    restyle(this);
}

void AudioChoiceItemWidget::setPlayEnabled(bool enabled)
{
    m_play->setEnabled(enabled);
}

void AudioChoiceItemWidget::mousePressEvent(QMouseEvent *event)
{
    TextChoiceItemWidget::mousePressEvent(event);
    // The mark lies inside the index label while the event's position is relative to this item, so
    // its corner is mapped before the test.
    const QRect mark(m_playingLabel->mapTo(this, QPoint(0, 0)), m_playingLabel->size());
    if (m_playingLabel->isVisible() && mark.contains(event->pos()))
        emit stopClicked();
}

} // namespace kivqplayer

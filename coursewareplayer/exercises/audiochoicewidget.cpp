/*
 * Plays the sounds of a question's options through one media player that is made on demand. A
 * press in an item arrives as a signal, chooses the option through itemClicked and then starts or
 * stops its sound. Which option is playing is kept only in the items' own playing flags, so
 * currentPlayingIndex searches them, and play, stop and the end-of-sound handler have to keep
 * flags and player in step.
 */
#include "audiochoicewidget.h"
#include "audiochoiceitemwidget.h"

#include "runtime/element.h"

#include "model/elementchoiceexercise.h"

#include "enginemediaplayer.h"

namespace kivqplayer {

AudioChoiceWidget::AudioChoiceWidget(QWidget *parent)
    : TextChoiceWidget(parent)
{
}

TextChoiceItemWidget *AudioChoiceWidget::createItem(int index, Qt::CheckState state)
{
    auto *item = new AudioChoiceItemWidget(index, state, this);
    connect(item, &AudioChoiceItemWidget::playClicked, this, &AudioChoiceWidget::onPlayClicked);
    connect(item, &AudioChoiceItemWidget::stopClicked, this, &AudioChoiceWidget::onStopClicked);
    return item;
}

// The static cast holds because createItem makes every item of this view. An index out of range,
// such as the -1 of currentPlayingIndex, gives null.
AudioChoiceItemWidget *AudioChoiceWidget::audioItem(int index) const
{
    return index >= 0 && index < items().size()
        ? static_cast<AudioChoiceItemWidget *>(items().at(index))
        : nullptr;
}

int AudioChoiceWidget::currentPlayingIndex() const
{
    for (int i = 0; i < items().size(); ++i) {
        if (audioItem(i)->isPlaying())
            return i;
    }
    return -1;
}

void AudioChoiceWidget::onPlayClicked()
{
    auto *item = qobject_cast<AudioChoiceItemWidget *>(sender());
    if (!item)
        return;
    // Chosen directly: the disabled options keep any further press away.
    itemClicked(item);
    play(items().indexOf(item));
}

void AudioChoiceWidget::onStopClicked()
{
    auto *item = qobject_cast<AudioChoiceItemWidget *>(sender());
    if (!item)
        return;
    itemClicked(item);
    item->setPlaying(false);
    stop();
}

// Leaves the items' marks alone, so callers clear the mark themselves. The pointer is dropped at
// once while the player goes later from the event loop; the next play therefore makes a new one.
void AudioChoiceWidget::stop()
{
    if (!m_optionPlayer)
        return;
    m_optionPlayer->stop();
    m_optionPlayer->deleteLater();
    m_optionPlayer = nullptr;
}

// With option 2 playing, play(0) unmarks 2, drops its player and opens the sound of 0. This
// happens before the new option is looked up, so an option without a sound still silences the old
// one.
void AudioChoiceWidget::play(int index)
{
    const int playing = currentPlayingIndex();
    if (index == playing)
        return;
    if (playing >= 0) {
        audioItem(playing)->setPlaying(false);
        stop();
    }
    const kiv::ElementChoiceExercise *choice = choiceOf(model());
    const kiv::ChoiceOption *option = choice ? choice->GetOptionAt(index) : nullptr;
    AudioChoiceItemWidget *item = audioItem(index);
    if (!option || !item)
        return;
    const QString path = model()->resourceAbsoluteAddress(QString::fromStdString(option->GetRes()));
    if (path.isEmpty())
        return;
    // A player whose sound ended by itself is still here and is used again, with its connections
    // already made.
    if (!m_optionPlayer) {
        m_optionPlayer = new kiv::EngineMediaPlayer(this);
        kiv::EngineMediaPlayer *player = m_optionPlayer;
        // Playback starts only once the player reports the medium as loaded, not right after open.
        connect(player, &kiv::EngineMediaPlayer::mediaStatusChanged, this, [player](int status) {
            if (status == kiv::EngineMediaPlayer::Loaded)
                player->play();
        });
        connect(player, &kiv::EngineMediaPlayer::finished, this,
                &AudioChoiceWidget::onPlayFinished);
        connect(player, &kiv::EngineMediaPlayer::otherBeginToPlay, this,
                &AudioChoiceWidget::onPlayFinished);
    }
    m_optionPlayer->open(path, QString(), QByteArray(), 0, -1, 5);
    item->setPlaying(true);
}

void AudioChoiceWidget::onPlayFinished()
{
    if (AudioChoiceItemWidget *item = audioItem(currentPlayingIndex()))
        item->setPlaying(false);
}

} // namespace kivqplayer

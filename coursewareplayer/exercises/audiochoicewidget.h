#pragma once

#include "textchoicewidget.h"

namespace kivqplayer {

class AudioChoiceItemWidget;

// The view of a question with sound options. Pressing an option's play button chooses it
// and plays its sound; one option sound plays at a time, and an option loses its playing
// mark when its sound ends or another player of the process begins. GUI thread only.
class AudioChoiceWidget : public TextChoiceWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(AudioChoiceWidget)

public:
    explicit AudioChoiceWidget(QWidget *parent);

    TextChoiceItemWidget *createItem(int index, Qt::CheckState state) override;

    void play(int index);
    void stop();
    // The first option marked playing, or -1.
    int currentPlayingIndex() const;
    // Null while no option sound is open.
    kiv::EngineMediaPlayer *optionPlayer() const { return m_optionPlayer; }

private:
    AudioChoiceItemWidget *audioItem(int index) const;
    void onPlayClicked();
    void onStopClicked();
    void onPlayFinished();

    kiv::EngineMediaPlayer *m_optionPlayer = nullptr;
};

} // namespace kivqplayer

#pragma once

#include "smallplayerwidget.h"

class QLabel;

namespace kivqplayer {

// The small player of an audio element and of the audio options of choice exercises: a play
// button, a progress slider and the remaining time, or in compact form the play button alone,
// replaced by an animated picture while playing. GUI thread only.
class AudioPlayerWidget : public SmallPlayerWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(AudioPlayerWidget)

public:
    // The compact form hides the slider and the time for good.
    AudioPlayerWidget(bool compact, QWidget *parent);

    bool isCompact() const { return m_compact; }
    QWidget *playContainer() const { return m_playContainer; }
    QLabel *playingLabel() const { return m_playingLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void onStopped() override;
    void onToggled(bool playing) override;
    void onMediaLoaded() override;

private:
    void updatePlayingPicture();

    bool m_compact;
    QWidget *m_playContainer;
    QLabel *m_playingLabel;
};

} // namespace kivqplayer

#pragma once

#include "textchoiceitemwidget.h"

class QMovie;
class QPushButton;

namespace kivqplayer {

// A sound option: in place of its letter a play button, or while its sound plays an animated
// mark that stops it when pressed. The style sheet keys on the `playing` property too. GUI
// thread only.
class AudioChoiceItemWidget : public TextChoiceItemWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(AudioChoiceItemWidget)
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying)

public:
    AudioChoiceItemWidget(int index, Qt::CheckState state, QWidget *parent);

    // Sound options carry no letter.
    void setIndex(int index) override;
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);
    void setPlayEnabled(bool enabled);

    QLabel *playingLabel() const { return m_playingLabel; }
    QPushButton *playButton() const { return m_play; }

signals:
    void playClicked();
    void stopClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_playingLabel;
    QPushButton *m_play;
    QMovie *m_movie = nullptr;
    bool m_playing = false;
};

} // namespace kivqplayer

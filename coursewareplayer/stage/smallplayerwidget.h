#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace kiv {
class EngineMediaPlayer;
}

namespace kivqbase {
class Slider;
}

namespace kivqplayer {

// What the small audio and video players of the stage share: a play button, a position slider
// and the remaining time over a media player of their own that lives only while it plays, so
// that a paused player keeps just its position. A medium that fails or ends, or another
// player of the process that begins to play, stops it. GUI thread only.
class SmallPlayerWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(SmallPlayerWidget)

public:
    ~SmallPlayerWidget() override;

    // Stops; a duration of 0 or less is learned from the medium.
    void setMediaUrl(const QString &url, qint64 durationMs, qint64 startMs);
    QString mediaUrl() const { return m_mediaUrl; }
    qint64 duration() const { return m_duration; }
    void play();
    void pause();
    // Back to the start, without a media player.
    void stop();
    bool isPlaying() const;
    bool atEnd() const;
    qint64 playPosition() const;
    kiv::EngineMediaPlayer *mediaPlayer() const { return m_player; }
    QPushButton *playButton() const { return m_playButton; }
    kivqbase::Slider *slider() const { return m_slider; }
    QLabel *timeLabel() const { return m_timeLabel; }

    // "mm:ss" of the milliseconds left; a last fraction of a second reads as one second.
    static QString remainingTimeText(qint64 remainingMs);

signals:
    void beginToPlay();
    void stateChanged(int state);
    void playFinished();

protected:
    // The controls are made without a parent; the kind places them.
    explicit SmallPlayerWidget(QWidget *parent);

    // The kinds' part of the transport: after a stop, after the play button was toggled, once
    // the medium is loaded, right after a media player was made, before the url changes.
    virtual void onStopped() = 0;
    virtual void onToggled(bool playing) = 0;
    virtual void onMediaLoaded() = 0;
    virtual void onMediaPlayerCreated(kiv::EngineMediaPlayer *player);
    virtual void onMediaUrlChanging();

    void showRemaining(qint64 remainingMs);
    // Whether setting the range on load keeps the slider quiet.
    bool m_quietRangeOnLoad = false;

private:
    void onPlayClicked(bool checked);
    void onPlayerBeginToPlay();
    void onPlayerStateChanged(int state);
    void onMediaStatusChanged(int status);
    void onPositionChanged(qint64 position);
    void onSliderValueChanged(int value);
    void createMediaPlayer();
    void releaseMediaPlayer();
    void setSliderQuietly(int value);

    kiv::EngineMediaPlayer *m_player = nullptr;
    // The engine enters the playing state before it says it began to play; the playing state
    // is told after the beginning.
    bool m_begun = false;
    bool m_playingHeld = false;
    QString m_mediaUrl;
    qint64 m_duration = 0;
    QPushButton *m_playButton;
    kivqbase::Slider *m_slider;
    QLabel *m_timeLabel;
};

} // namespace kivqplayer

#pragma once

#include <QFrame>

class QPushButton;

namespace kiv {
class EngineMediaPlayer;
}

namespace kivqplayer {

// One pronunciation of a dictionary entry: its kind, the transcription in brackets and, for
// an http or https audio link, a play button that plays the audio on the media engine while
// a two-image voice animation runs on the button. A link of any other scheme counts as none,
// so a reply cannot make the engine open local files or devices. GUI thread only.
class TranslatePronounceItem : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TranslatePronounceItem)

public:
    static constexpr int kAnimationMs = 500;

    TranslatePronounceItem(const QString &audioUrl, const QString &value, int type,
                           QWidget *parent = nullptr);
    ~TranslatePronounceItem() override;

    // "US", "GB", "Pinyin", ... for the kinds 1 to 12, else empty.
    static QString pronounceTypeString(int type);

    // Ignored without audio or while playing; an audio link that cannot be opened leaves the
    // row as it was.
    void playAudio();
    void stopAudio();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_audioUrl;
    QPushButton *m_play = nullptr;
    kiv::EngineMediaPlayer *m_player = nullptr;
    int m_timer = 0;
    int m_frame = 1;
};

} // namespace kivqplayer

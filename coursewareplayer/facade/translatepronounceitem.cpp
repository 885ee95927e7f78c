/*
 * Shows one pronunciation and plays its audio on request. The constructor filters the link and
 * makes a play button if one is left. A click runs playAudio, which creates the media player on
 * first use and starts a timer; timerEvent swaps the button's image at each tick. The player's
 * finished and error signals lead to stopAudio, which ends both sound and animation.
 */
#include "translatepronounceitem.h"

#include "enginemediaplayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QUrl>

namespace kivqplayer {

namespace {

QString playableLink(const QString &link)
{
    const QUrl url(link);
    const bool web
        = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return web && url.isValid() && !url.host().isEmpty() ? link : QString();
}

QLabel *label(const QString &text, bool wrap)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TranslatePronounceItem::TranslatePronounceItem(const QString &audioUrl, const QString &value,
                                               int type, QWidget *parent)
    : QFrame(parent)
    , m_audioUrl(playableLink(audioUrl))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString kind = pronounceTypeString(type);
    if (!kind.isEmpty()) {
        layout->addWidget(label(kind, false));
        layout->addSpacing(5);
    }
    // The transcription may wrap, while the short kind label before it stays on one line.
    layout->addWidget(label(QStringLiteral("[%1]").arg(value), true));
    // Without a link m_play stays null, which is why stopAudio and timerEvent test it.
    if (!m_audioUrl.isEmpty()) {
        layout->addSpacing(6);
        m_play = new QPushButton;
        m_play->setObjectName(QStringLiteral("pronounce"));
        m_play->setFlat(true);
        m_play->setDefault(false);
        m_play->setAutoDefault(false);
        connect(m_play, &QPushButton::clicked, this, &TranslatePronounceItem::playAudio);
        layout->addWidget(m_play);
    }
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    adjustSize();
}

TranslatePronounceItem::~TranslatePronounceItem()
{
    // The player is a child and is deleted later by the base class; it is stopped here while this
    // object is still whole.
    if (m_player)
        m_player->stop();
}

QString TranslatePronounceItem::pronounceTypeString(int type)
{
    // QT_TR_NOOP marks the texts for translation while the table stays constant, and tr looks them
    // up at each call. Kinds count from 1: type 1 reads index 0, type 12 reads index 11, and 0 or
    // 13 gives an empty string.
    static const char *const kinds[] = {
        QT_TR_NOOP("US"),     QT_TR_NOOP("GB"),           QT_TR_NOOP("Pinyin"),
        QT_TR_NOOP("Es"),     QT_TR_NOOP("De"),           QT_TR_NOOP("Fr"),
        QT_TR_NOOP("Ko"),     QT_TR_NOOP("Hiragana"),     QT_TR_NOOP("Katakana"),
        QT_TR_NOOP("Romaji"), QT_TR_NOOP("JapaneseTone"), QT_TR_NOOP("SoundChange"),
    };
    if (type < 1 || type > int(std::size(kinds)))
        return QString();
    return tr(kinds[type - 1]);
}

void TranslatePronounceItem::playAudio()
{
    // A running timer doubles as the sign that audio is playing, so a second click does not
    // restart it.
    if (m_audioUrl.isEmpty() || m_timer != 0)
        return;
    if (!m_player) {
        m_player = new kiv::EngineMediaPlayer(this);
        kiv::EngineMediaPlayer *player = m_player;
        connect(player, &kiv::EngineMediaPlayer::mediaStatusChanged, this, [player](int status) {
            if (status == kiv::EngineMediaPlayer::Loaded)
                player->play();
        });
        connect(player, &kiv::EngineMediaPlayer::finished, this,
                &TranslatePronounceItem::stopAudio);
        connect(player, &kiv::EngineMediaPlayer::error, this, &TranslatePronounceItem::stopAudio);
    }
    // The player is reused from click to click, so it is stopped before the link is opened again.
    m_player->stop();
    if (!m_player->open(m_audioUrl, QString(), QByteArray(), 0, -1, 5))
        return;
    m_player->play();
    m_frame = 1;
    // Started after open has succeeded, so a failed open leaves no animation running and the next
    // click can try again.
    m_timer = startTimer(kAnimationMs);
}

void TranslatePronounceItem::stopAudio()
{
    // Can be called at any time, also before the first playback, when there is no player and no
    // timer and just the button's normal and hover images are set.
    if (m_player)
        m_player->stop();
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
    if (m_play) {
        m_play->setStyleSheet(
            QStringLiteral("QPushButton {border-image: "
                           "url(:/kivqplayer/style/images/player/translate/voice_normal.png);}"
                           "QPushButton:hover {border-image: "
                           "url(:/kivqplayer/style/images/player/translate/voice_hover.png);}"));
    }
}

void TranslatePronounceItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer || !m_play)
        return QFrame::timerEvent(event);
    m_play->setStyleSheet(
        QStringLiteral(
            "border-image: url(:/kivqplayer/style/images/player/translate/voice_effect%1.png)")
            .arg(m_frame));
    // The images alternate 1, 2, 1, 2, one step every kAnimationMs.
    m_frame = m_frame == 1 ? 2 : 1;
}

} // namespace kivqplayer

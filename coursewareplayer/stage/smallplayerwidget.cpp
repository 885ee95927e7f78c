/*
 * Drives a media player from a checkable button and a slider. A click that checks the button
 * creates a player and opens the medium at the slider's value; one that unchecks it releases the
 * player and leaves the slider, which is how a pause remembers its place. Position reports move
 * the slider with its signals blocked, while other slider changes seek the player. Ending, failing
 * or another player's start leads to stop, which resets the controls before telling the subclass.
 */
#include "smallplayerwidget.h"

#include "enginemediaplayer.h"
#include "slider.h"

#include <QLabel>
#include <QPushButton>

namespace kivqplayer {

namespace {

constexpr unsigned kSeekToleranceMs = 5;

} // namespace

SmallPlayerWidget::SmallPlayerWidget(QWidget *parent)
    : QFrame(parent)
    , m_playButton(new QPushButton)
    , m_slider(new kivqbase::Slider(Qt::Horizontal))
    , m_timeLabel(new QLabel)
{
    m_playButton->setObjectName(QStringLiteral("play"));
    m_playButton->setCheckable(true);
    m_timeLabel->setObjectName(QStringLiteral("time"));
    connect(m_slider, &QSlider::valueChanged, this, &SmallPlayerWidget::onSliderValueChanged);
    connect(m_playButton, &QPushButton::clicked, this, &SmallPlayerWidget::onPlayClicked);
}

SmallPlayerWidget::~SmallPlayerWidget()
{
    // Disconnected first, since a signal raised by stopping could reach stop and its pure virtual
    // onStopped when the subclass is already gone.
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        m_player->stop();
        delete m_player;
    }
}

void SmallPlayerWidget::onMediaPlayerCreated(kiv::EngineMediaPlayer *) { }

void SmallPlayerWidget::onMediaUrlChanging() { }

QString SmallPlayerWidget::remainingTimeText(qint64 remainingMs)
{
    // 400 ms reads 00:01, 0 reads 00:00 and 61999 reads 01:01.
    const qint64 seconds = remainingMs != 0 && remainingMs <= 1000 ? 1 : remainingMs / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void SmallPlayerWidget::showRemaining(qint64 remainingMs)
{
    m_timeLabel->setText(remainingTimeText(remainingMs));
}

void SmallPlayerWidget::setSliderQuietly(int value)
{
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setValue(value);
    m_slider->blockSignals(blocked);
}

void SmallPlayerWidget::setMediaUrl(const QString &url, qint64 durationMs, qint64 startMs)
{
    onMediaUrlChanging();
    m_mediaUrl = url;
    m_duration = durationMs;
    // Stopping puts the slider at 0, so the start position has to be set after it.
    stop();
    // With no known duration the range ends just past the start, so a start of 3000 fits in 0 to
    // 3001.
    const qint64 end = durationMs > 0 ? durationMs : startMs + 1;
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setRange(0, int(end));
    m_slider->setValue(int(qMin(startMs, end)));
    m_slider->blockSignals(blocked);
    showRemaining(end - m_slider->value());
}

void SmallPlayerWidget::play()
{
    // A click, unlike setChecked, emits clicked and so runs onPlayClicked.
    if (!m_playButton->isChecked())
        m_playButton->click();
}

void SmallPlayerWidget::pause()
{
    if (m_playButton->isChecked())
        m_playButton->click();
}

void SmallPlayerWidget::releaseMediaPlayer()
{
    if (!m_player)
        return;
    // Forgotten before it stops: a player that let its medium go reads 0 for position and
    // duration, which would pass for the end, and the stop would not count as one before it.
    kiv::EngineMediaPlayer *player = m_player;
    m_player = nullptr;
    player->stop();
    // Deleted later because this can run inside a slot called by the player's own signal, as when
    // finished leads to stop.
    player->deleteLater();
}

void SmallPlayerWidget::stop()
{
    releaseMediaPlayer();
    showRemaining(m_duration);
    // Emits no clicked, so onPlayClicked is not entered again.
    m_playButton->setChecked(false);
    setSliderQuietly(0);
    onStopped();
}

bool SmallPlayerWidget::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool SmallPlayerWidget::atEnd() const
{
    // The last 100 ms count as the end: from 4900 on in a medium of 5000.
    return m_player && m_player->position() >= m_player->duration() - 100;
}

qint64 SmallPlayerWidget::playPosition() const
{
    return m_slider->value();
}

void SmallPlayerWidget::createMediaPlayer()
{
    m_player = new kiv::EngineMediaPlayer(this);
    kiv::EngineMediaPlayer *player = m_player;
    connect(player, &kiv::EngineMediaPlayer::mediaStatusChanged, this,
            &SmallPlayerWidget::onMediaStatusChanged);
    connect(player, &kiv::EngineMediaPlayer::beginToPlay, this,
            &SmallPlayerWidget::onPlayerBeginToPlay);
    // Connected ahead of stop, so listeners hear playFinished while the player still exists.
    connect(player, &kiv::EngineMediaPlayer::finished, this, &SmallPlayerWidget::playFinished);
    connect(player, &kiv::EngineMediaPlayer::error, this, &SmallPlayerWidget::playFinished);
    connect(player, &kiv::EngineMediaPlayer::error, this, &SmallPlayerWidget::stop);
    connect(player, &kiv::EngineMediaPlayer::finished, this, &SmallPlayerWidget::stop);
    connect(player, &kiv::EngineMediaPlayer::otherBeginToPlay, this, &SmallPlayerWidget::stop);
    connect(player, &kiv::EngineMediaPlayer::positionChanged, this,
            &SmallPlayerWidget::onPositionChanged);
    connect(player, &kiv::EngineMediaPlayer::stateChanged, this,
            &SmallPlayerWidget::onPlayerStateChanged);
    m_begun = false;
    m_playingHeld = false;
    onMediaPlayerCreated(player);
}

void SmallPlayerWidget::onPlayerBeginToPlay()
{
    m_begun = true;
    emit beginToPlay();
    if (m_playingHeld) {
        m_playingHeld = false;
        emit stateChanged(0);
    }
}

void SmallPlayerWidget::onPlayerStateChanged(int state)
{
    // State 0 before the beginning is held back and emitted by onPlayerBeginToPlay; any other
    // state arriving first cancels it.
    if (state == 0 && !m_begun) {
        m_playingHeld = true;
        return;
    }
    m_playingHeld = false;
    emit stateChanged(state);
}

void SmallPlayerWidget::onPlayClicked(bool checked)
{
    if (!m_player)
        createMediaPlayer();
    if (!checked) {
        releaseMediaPlayer();
    } else if (!m_player->open(m_mediaUrl, QString(), QByteArray(), m_slider->value(), -1,
                               kSeekToleranceMs)) {
        // A medium the engine refuses at once ends like one that fails later.
        emit playFinished();
        stop();
        return;
    } else {
        m_player->play();
    }
    // The button is read again, as a signal during play may already have run stop and unchecked
    // it.
    onToggled(m_playButton->isChecked());
}

void SmallPlayerWidget::onMediaStatusChanged(int status)
{
    if (status != 2 || !m_player)
        return;
    const qint64 length = m_player->duration();
    // Without a usable length the duration and range set earlier stay.
    if (length <= 0)
        return;
    m_duration = length;
    // Left unblocked, a range that cuts the value off also seeks: a slider at 8000 with a length
    // of 5000 moves to 5000 and emits valueChanged.
    const bool blocked = m_quietRangeOnLoad && m_slider->blockSignals(true);
    m_slider->setRange(0, int(length));
    if (m_quietRangeOnLoad)
        m_slider->blockSignals(blocked);
    showRemaining(length - m_slider->value());
    if (m_playButton->isChecked())
        m_player->play();
    onMediaLoaded();
}

void SmallPlayerWidget::onPositionChanged(qint64 position)
{
    // Quiet, or every position report would come back as a seek.
    setSliderQuietly(int(position));
    showRemaining(m_duration - position);
}

void SmallPlayerWidget::onSliderValueChanged(int value)
{
    showRemaining(m_duration - value);
    // Without a player the value just waits in the slider, and the next play opens the medium
    // there.
    if (m_player)
        m_player->setPosition(value, kSeekToleranceMs);
}

} // namespace kivqplayer

/*
 * Holds what effects share whatever they draw: a prepare-once latch, the sound, and showing or
 * hiding the item. The first start runs the virtual init, and later starts skip it until a stop
 * opens the latch again. The sound player is created for the first sound, reused for later ones
 * and deleted by stopSound, which a hard stop and the destructor call; a soft stop lets the sound
 * play on.
 */
#include "effectcomponent.h"

#include "stage/elementitem.h"

#include "runtime/element.h"

#include "enginemediaplayer.h"

#include <QFileInfo>

namespace kivqplayer {

EffectComponent::EffectComponent(ElementItem *item, const Effect &effect)
    : m_item(item)
    , m_effect(effect)
    , m_duration(effect.duration())
{
}

EffectComponent::~EffectComponent()
{
    stopSound();
}

Element *EffectComponent::element() const
{
    return m_item ? m_item->element() : nullptr;
}

void EffectComponent::start(bool withSound)
{
    if (!m_initialised) {
        init();
        m_initialised = true;
    }
    if (withSound)
        playSound();
}

void EffectComponent::pause()
{
    if (m_soundPlayer)
        m_soundPlayer->pause();
}

void EffectComponent::resume()
{
    if (m_soundPlayer)
        m_soundPlayer->resume();
}

void EffectComponent::stop(bool hard)
{
    if (hard)
        stopSound();
    m_initialised = false;
}

void EffectComponent::gotoEnd()
{
    // Both calls are virtual, so a derived class reaches its final picture through its own start
    // and stop, even if the effect never ran.
    start(false);
    stop(true);
}

void EffectComponent::init() { }

void EffectComponent::playSound()
{
    const QString resId = m_effect.resId();
    const Element *owner = element();
    if (resId.isEmpty() || !owner)
        return;
    // A file on disk wins; the resource's address is used only when there is none.
    QString path = owner->resourceAbsoluteFilePath(resId);
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = owner->resourceAbsoluteUrl(resId);
    if (path.isEmpty())
        return;
    if (!m_soundPlayer) {
        auto *player = new kiv::EngineMediaPlayer;
        QObject::connect(player, &kiv::EngineMediaPlayer::mediaStatusChanged, player,
                         [player](int status) {
                             if (status == kiv::AbstractLineMediaPlayer::Loaded)
                                 player->play();
                         });
        QObject::connect(player, &kiv::EngineMediaPlayer::endPlay, player,
                         &kiv::EngineMediaPlayer::stop);
        QObject::connect(player, &kiv::EngineMediaPlayer::finished, player,
                         &kiv::EngineMediaPlayer::stop);
        QObject::connect(player, &kiv::EngineMediaPlayer::error, player,
                         &kiv::EngineMediaPlayer::stop);
        m_soundPlayer = player;
    }
    m_soundPlayer->stop();
    m_soundPlayer->open(path, QString(), QByteArray(), 0, -1, 5);
    m_soundPlayer->play();
}

void EffectComponent::stopSound()
{
    if (!m_soundPlayer)
        return;
    kiv::EngineMediaPlayer *player = m_soundPlayer;
    // The member is cleared and the connections are cut first, so no signal raised by the stop
    // reaches a handler of a player about to be deleted.
    m_soundPlayer = nullptr;
    QObject::disconnect(player, nullptr, nullptr, nullptr);
    player->stop();
    delete player;
}

bool EffectComponent::isSoundPlaying() const
{
    return m_soundPlayer && m_soundPlayer->isPlaying();
}

void EffectComponent::repeatSound(qint64 ms, qint64 offset)
{
    // The first period is left out, as start may already have played the sound: with a period of
    // 1000, ms 150 does nothing, while ms 1100 with offset 100 plays a repeating sound.
    constexpr qint64 window = 200;
    if (ms > window && offset <= window && m_effect.isRepeatSound())
        playSound();
}

int EffectComponent::currentRepeatIndex(qint64 t) const
{
    if (m_effect.repeatCount() <= 0 || m_effect.duration() <= 0)
        return 0;
    // With time 1000 and duration 500, t = 2200 gives 1200 / 500 = 2, or 4 for a reversing effect.
    const int index = int((t - m_effect.time()) / m_effect.duration());
    return m_effect.isReverse() ? index * 2 : index;
}

void EffectComponent::showItem()
{
    if (!m_item)
        return;
    m_item->setOpacity(elementOpacity());
    m_item->setVisible(true);
}

void EffectComponent::hideItem()
{
    if (!m_item)
        return;
    m_item->setOpacity(0.01);
    m_item->setVisible(false);
}

double EffectComponent::elementOpacity() const
{
    const Element *owner = element();
    return owner ? owner->alpha() / 100.0 : 1.0;
}

} // namespace kivqplayer

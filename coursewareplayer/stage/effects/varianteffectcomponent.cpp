/*
 * Runs an effect on a whole item through a Qt animation whose computed values go to
 * onValueChanged. The animation is made on first use and kept for later starts, and setCurrentTime
 * places it at a time given from outside. m_state follows start, pause, resume and stop, while
 * m_restorable lets restore act once after a start.
 */
#include "varianteffectcomponent.h"

#include <QVariantAnimation>

#include <functional>

namespace kivqplayer {

namespace {

// Hands every value it computes on, changed or not.
class ValueAnimation final : public QVariantAnimation
{
    Q_OBJECT

public:
    std::function<void(const QVariant &)> write;

protected:
    // Overridden instead of connecting to valueChanged, which Qt emits only when the value differs
    // from the one before.
    void updateCurrentValue(const QVariant &value) override
    {
        if (write)
            write(value);
    }
};

} // namespace

VariantEffectComponent::~VariantEffectComponent()
{
    delete m_animation;
}

QVariantAnimation *VariantEffectComponent::getAnimation()
{
    if (!m_animation) {
        auto *animation = new ValueAnimation;
        initValue(*animation);
        // Attached after initValue, because setting key values can already make the animation
        // compute a value, which must not reach the item yet.
        animation->write = [this](const QVariant &value) { onValueChanged(value); };
        m_animation = animation;
    }
    return m_animation;
}

void VariantEffectComponent::start(bool withSound)
{
    EffectComponent::start(withSound);
    QVariantAnimation *animation = getAnimation();
    // KeepWhenStopped, since m_animation is used again by the next start and deleted by the
    // destructor.
    if (m_state == Stopped)
        animation->start(QAbstractAnimation::KeepWhenStopped);
    else if (m_state == Paused && animation->state() == QAbstractAnimation::Paused)
        animation->resume();
    m_state = Running;
    m_restorable = true;
}

void VariantEffectComponent::pause()
{
    EffectComponent::pause();
    if (m_animation && m_animation->state() == QAbstractAnimation::Running)
        m_animation->pause();
    m_state = Paused;
}

void VariantEffectComponent::resume()
{
    EffectComponent::resume();
    if (m_animation && m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
    m_state = Running;
}

int VariantEffectComponent::stopAnimation(bool hard)
{
    const int was = m_state;
    EffectComponent::stop(hard);
    if (was != Stopped && m_animation) {
        // Going to the end first is what writes the final value; stopping alone would leave the
        // item at the last step.
        m_animation->setCurrentTime(m_animation->totalDuration());
        m_animation->stop();
    }
    m_state = Stopped;
    return was;
}

void VariantEffectComponent::stop(bool hard)
{
    stopAnimation(hard);
}

void VariantEffectComponent::restore()
{
    if (!m_restorable)
        return;
    // The stop writes the final value into the item, so restorePicture has to come after it or its
    // picture would be overwritten.
    stop(true);
    m_restorable = false;
    restorePicture();
}

void VariantEffectComponent::setCurrentTime(qint64 ms)
{
    if (!m_animation)
        return;
    const Effect &run = effect();
    // A reversed run counts there and back: a duration of 400 gives a period of 800, and a time of
    // 1000 lands at offset 200.
    const qint64 period = qint64(run.duration()) * (run.isReverse() ? 2 : 1);
    // Without a period the time is the animation's own.
    if (run.repeatCount() >= 1 && period > 0) {
        // Exactly at the end of a period the offset would be 0 and throw the item back to its
        // start, so the last value stays.
        if (ms != 0 && ms % period == 0)
            return;
        const qint64 offset = ms % period;
        repeatSound(ms, offset);
        m_animation->setCurrentTime(int(offset));
        return;
    }
    m_animation->setCurrentTime(int(qBound<qint64>(0, ms, m_animation->totalDuration())));
}

void VariantEffectComponent::gotoEnd()
{
    EffectComponent::gotoEnd();
    m_state = Stopped;
}

} // namespace kivqplayer

#include "varianteffectcomponent.moc"

/*
 * Drives one component from a repeating timer. A start ends any earlier run, reuses the component
 * when the id matches or else asks the factory for another, then notes the clock; each timeout
 * turns the time since then into a setCurrentTime call. Once the duration has passed, the timeout
 * shows the last frame and stops both component and timer. The component is kept after a run, so
 * its state and effect can still be queried.
 */
#include "effectperformer.h"
#include "effectcomponent.h"
#include "effectcomponentfactory.h"

#include "stage/elementitem.h"

#include "runtime/effectlist.h"
#include "runtime/element.h"

#include <QTimer>

#include <chrono>

namespace kivqplayer {

namespace {

constexpr int kStepMs = 25;

qint64 monotonicNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

EffectPerformer::EffectPerformer(EffectComponentFactory *factory, ElementItem *item,
                                 QObject *parent)
    : QObject(parent)
    , m_factory(factory)
    , m_item(item)
    , m_now(monotonicNow)
{
}

EffectPerformer::~EffectPerformer()
{
    delete m_timer;
    delete m_component;
}

void EffectPerformer::setTimeSource(TimeSource now)
{
    // An empty function brings back the default clock. Swap clocks between runs, since m_startTime
    // keeps a reading of the old one.
    m_now = now ? std::move(now) : TimeSource(monotonicNow);
}

void EffectPerformer::start(int effectId)
{
    if (m_component) {
        if (m_timer)
            m_timer->stop();
        // Needed even for the same id: it ends the old sound and makes the coming start prepare
        // the first frame again.
        m_component->stop(true);
        if (m_component->effect().id() != effectId) {
            delete m_component;
            m_component = nullptr;
        }
    }
    if (!m_component) {
        const Effect effect
            = m_item ? EffectList(m_item->element()).effectById(effectId) : Effect();
        if (!effect.value() || !m_factory)
            return;
        m_component = m_factory->create(m_item, effect);
        if (!m_component)
            return;
        // The timeout ends the run by this value, so it has to be the total, not the single
        // duration the constructor took.
        m_component->setDuration(effect.totalDuration());
    }
    m_component->start(true);
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kStepMs);
        connect(m_timer, &QTimer::timeout, this, &EffectPerformer::onTimeout);
    }
    // Read after the component's start, so time spent preparing the first frame does not count as
    // play time.
    m_startTime = m_now();
    m_timer->start();
}

void EffectPerformer::onTimeout()
{
    if (!m_component)
        return;
    const qint64 elapsed = m_now() - m_startTime;
    // A tick can overshoot: with a duration of 1000 and a tick at 1010, the last frame is drawn at
    // 1000. The soft stop then leaves the sound to finish.
    if (m_component->duration() < elapsed) {
        m_component->setCurrentTime(m_component->duration());
        m_component->stop(false);
        m_timer->stop();
    } else {
        m_component->setCurrentTime(elapsed);
    }
}

void EffectPerformer::stop()
{
    if (m_component)
        m_component->stop(true);
    if (m_timer)
        m_timer->stop();
}

void EffectPerformer::gotoEnd()
{
    if (m_component)
        m_component->gotoEnd();
    if (m_timer)
        m_timer->stop();
}

void EffectPerformer::restore()
{
    if (m_component)
        m_component->restore();
}

int EffectPerformer::state() const
{
    return m_component ? m_component->state() : EffectComponent::Stopped;
}

int EffectPerformer::effectId() const
{
    return m_component ? m_component->effect().id() : 0;
}

int EffectPerformer::effectValue() const
{
    return m_component ? m_component->effect().effectValue() : 0;
}

int EffectPerformer::effectType() const
{
    return m_component ? m_component->effect().type() : -1;
}

int EffectPerformer::elementId() const
{
    const Element *element = m_item ? m_item->element() : nullptr;
    return element ? element->id() : 0;
}

bool EffectPerformer::isSoundPlaying() const
{
    return m_component && m_component->isSoundPlaying();
}

void EffectPerformer::stopSound()
{
    if (m_component)
        m_component->stopSound();
}

} // namespace kivqplayer

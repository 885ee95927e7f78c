/*
 * Holds what the trigger components share: the record of a run and the delay before it.
 * delayExecute() only starts a timer; when it fires, delayElapsed() is emitted and the receiver
 * has to call execute().
 */
#include "triggercomponent.h"

#include "model/triggeraction.h"

#include <QTimer>

namespace kivqplayer {

TriggerComponent::TriggerComponent(PageView *view, Page *page, kiv::TriggerAction *action)
    : m_view(view)
    , m_page(page)
    , m_action(action)
{
}

TriggerComponent::~TriggerComponent()
{
    if (m_delayTimer) {
        m_delayTimer->disconnect();
        m_delayTimer->stop();
        delete m_delayTimer;
    }
}

void TriggerComponent::markExecuted()
{
    // Without an action the time of the last run stays unchanged, but the component still counts
    // as executed.
    if (m_action)
        m_executedTime = m_time;
    m_executed = true;
}

int TriggerComponent::typeOf(const kiv::TriggerAction &action)
{
    return int(action.GetType());
}

void TriggerComponent::execute()
{
    markExecuted();
}

void TriggerComponent::restore() { }

void TriggerComponent::gotoEnd() { }

void TriggerComponent::delayExecute()
{
    // A waiting component counts as not executed. Calling again while it waits starts the full
    // delay over, with the interval read when the timer was made.
    m_executed = false;
    if (!m_delayTimer) {
        m_delayTimer = new QTimer(this);
        m_delayTimer->setSingleShot(true);
        m_delayTimer->setInterval(m_action ? m_action->GetDelay() : 0);
        connect(m_delayTimer, &QTimer::timeout, this, &TriggerComponent::delayElapsed);
    }
    m_delayTimer->start();
}

void TriggerComponent::cancelDelayExecute()
{
    if (m_delayTimer)
        m_delayTimer->stop();
}

bool TriggerComponent::isDelayPending() const
{
    return m_delayTimer && m_delayTimer->isActive();
}

} // namespace kivqplayer

/*
 * Decides on each tick which page timer is due and starts a component for it. setPage() copies and
 * sorts the timers, tick() marks one as executed when it fires, and seek() sets those marks anew
 * from the target offset. Components are kept for reuse until the page changes.
 */
#include "timercomponentmanager.h"

#include "page.h"
#include "timercomponent.h"

#include <algorithm>

namespace kivqplayer {

namespace {

// The window of a timer around its start.
constexpr qint64 kBefore = 50;
// The upper bound is exclusive: a start of 1000 fires from 950 to 1199.
constexpr qint64 kAfter = 200;

} // namespace

bool CompareTimerLessThan(const TimerInfo &a, const TimerInfo &b)
{
    return a.start() < b.start();
}

TimerComponentManager::TimerComponentManager(Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
{
}

TimerComponentManager::~TimerComponentManager()
{
    clearComponents();
}

void TimerComponentManager::setPage(Page *page)
{
    if (page == m_page)
        return;
    clearComponents();
    m_infos.clear();
    m_page = page;
    if (!page)
        return;
    for (int i = 0; i < page->timers.count(); ++i) {
        TimerInfo info = page->timers.at(i);
        // The mark is cleared on a copy, so the page's own list stays unchanged.
        info.setExecuted(false);
        m_infos.append(info);
    }
    std::sort(m_infos.begin(), m_infos.end(), CompareTimerLessThan);
}

void TimerComponentManager::stop()
{
    for (TimerComponent *component : m_components)
        component->stop();
}

void TimerComponentManager::seek(qint64 offset)
{
    stop();
    m_lastOffset = offset;
    for (TimerInfo &info : m_infos)
        info.setExecuted(offset >= info.start());
}

void TimerComponentManager::tick(qint64 offset)
{
    if (!m_page)
        return;
    m_lastOffset = offset;
    // Goes from the latest start down. With starts at 1000 and 1100, a tick at 1060 fires the
    // second and the next tick may fire the first.
    for (int i = m_infos.size() - 1; i >= 0; --i) {
        TimerInfo &info = m_infos[i];
        const auto matched = std::find_if(m_components.begin(), m_components.end(),
                                          [&info](const TimerComponent *component) {
                                              return component->info().start() == info.start();
                                          });
        TimerComponent *component = matched == m_components.end() ? nullptr : *matched;
        const qint64 distance = offset - info.start();
        if (distance < -kBefore || distance >= kAfter) {
            if (component)
                component->stop();
            continue;
        }
        if (info.executed())
            continue;
        // Marked before the component starts, because pausing the clock can emit another time
        // change that leads back into tick().
        info.setExecuted(true);
        if (info.isAutoPlaying())
            emit countdownStarted(info.duration());
        if (!component) {
            component = new TimerComponent(m_timeline, info);
            m_components.append(component);
        }
        component->start();
        return;
    }
}

void TimerComponentManager::clearComponents()
{
    // The list is emptied before the components are deleted, so it never holds dangling pointers.
    qDeleteAll(std::exchange(m_components, {}));
}

} // namespace kivqplayer

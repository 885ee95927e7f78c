#pragma once

#include "timerinfo.h"

#include <QList>
#include <QObject>

namespace kivqplayer {

class Page;
class Timeline;
class TimerComponent;

// Earlier start first.
bool CompareTimerLessThan(const TimerInfo &a, const TimerInfo &b);

// The timers of the current page, fired from the page offset of every clock tick: a timer
// fires once per visit, on the first tick within 50 ms before to 200 ms after its start, and at
// most one timer fires per tick.
class TimerComponentManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TimerComponentManager)

public:
    explicit TimerComponentManager(Timeline *timeline, QObject *parent = nullptr);
    ~TimerComponentManager() override;

    Page *page() const { return m_page; }
    void setPage(Page *page);
    void stop();
    // Timers that start at or before the offset count as passed.
    void seek(qint64 offset);
    void tick(qint64 offset);
    qint64 lastOffset() const { return m_lastOffset; }

signals:
    void countdownStarted(qlonglong duration);

private:
    void clearComponents();

    Timeline *m_timeline;
    Page *m_page = nullptr;
    QList<TimerInfo> m_infos;
    QList<TimerComponent *> m_components;
    qint64 m_lastOffset = 0;
};

} // namespace kivqplayer

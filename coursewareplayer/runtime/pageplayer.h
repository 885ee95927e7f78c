#pragma once

#include <QObject>

namespace kivqplayer {

class Page;
class Timeline;
class TimerComponentManager;

// The story player's handle on the current page and its timers.
class PagePlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(PagePlayer)

public:
    explicit PagePlayer(Timeline *timeline, QObject *parent = nullptr);
    ~PagePlayer() override;

    Page *page() const;
    void setPage(Page *page);
    void stop();
    // Offsets are milliseconds from the page's start.
    void seek(qint64 offset);
    void tick(qint64 offset);

signals:
    void countdownStarted(qlonglong duration);

private:
    TimerComponentManager *m_timers;
};

} // namespace kivqplayer

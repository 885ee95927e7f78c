#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a close request (QEvent::Close) to the application object, so
// a kill or the end of the desktop session takes the quit path and the shutdown order runs.
// The handler only writes a byte into a pipe; the event is posted from the event loop.
class QuitSignals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(QuitSignals)

public:
    explicit QuitSignals(QObject *parent);
    ~QuitSignals() override;

private:
    void deliver();

    QSocketNotifier *m_notifier = nullptr;
};

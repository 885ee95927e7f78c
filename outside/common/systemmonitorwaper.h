#pragma once

#include <QObject>

// Sleep and wake-up of the machine, from logind's PrepareForSleep signal on the system bus.
class SystemMonitorWaper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(SystemMonitorWaper)

public:
    explicit SystemMonitorWaper(QObject *parent = nullptr);

    // Crash reports are not collected on this system; the call is journaled.
    static void monitorCrash();

signals:
    void systemWillSleep();
    void systemWakeUp();

private slots:
    void onPrepareForSleep(bool sleeping);
};

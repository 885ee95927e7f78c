/*
 * Turns one system bus signal into two Qt signals, and journals requests for crash monitoring.
 */
#include "systemmonitorwaper.h"

#include "journal.h"

#include <QDBusConnection>

SystemMonitorWaper::SystemMonitorWaper(QObject *parent)
    : QObject(parent)
{
    // The slot is found by its text signature, so renaming it or changing its parameter must be
    // repeated here.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
}

void SystemMonitorWaper::monitorCrash()
{
    outside::Journal::record(QStringLiteral("common"),
                             QStringLiteral("SystemMonitorWaper::monitorCrash"));
}

void SystemMonitorWaper::onPrepareForSleep(bool sleeping)
{
    // logind sends true before the sleep and false after the resume.
    if (sleeping)
        emit systemWillSleep();
    else
        emit systemWakeUp();
}

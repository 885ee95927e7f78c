#include "startupwarmup.h"

#include <QDBusConnection>
#include <QFontDatabase>

StartupWarmup::StartupWarmup()
    : m_thread([] {
        // In the order the GUI thread comes to them: the bearer plugins at once, the first
        // text and font a few milliseconds later.
        QDBusConnection::systemBus();
        QDBusConnection::sessionBus();
        QFontDatabase().families();
    })
{
}

StartupWarmup::~StartupWarmup()
{
    m_thread.join();
}

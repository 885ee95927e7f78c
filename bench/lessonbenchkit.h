#pragma once

// What the lesson library's benchmarks share: the local lesson services serving the sample
// school's class, the library's settings pointing at them, and a client over their URL table.
#include "corvanesettings.h"
#include "lessonservices.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "serviceenvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

namespace lessonbench {

// Turns the event loop until done() holds; false after ten minutes.
inline bool waitUntil(const std::function<bool()> &done)
{
    constexpr qint64 kGiveUpMs = 600000;
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

struct LessonBench
{
    QTemporaryDir dir;
    localschool::SchoolServer server;
    localschool::LessonServices services { &server };
    qcorvane::RequestTransport client;

    // Serves the sample school and points the settings and the client at it; false with the
    // reason in error.
    bool start(QString *error)
    {
        if (!server.listen()) {
            *error = QStringLiteral("the lesson services do not listen");
            return false;
        }
        const QString settings = dir.filePath("corvane.ini");
        if (!services.publish(QStringLiteral(KIV_SAMPLE_SCHOOL), error)
            || !services.writeLessonSettings(settings, error))
            return false;
        qcorvane::DeploymentSettings::reload(settings);
        client.urls = qcorvane::ServiceEnvironment(dir.filePath("none.ini")).urls;
        return true;
    }
};

} // namespace lessonbench

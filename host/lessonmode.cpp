/*
 * Runs one class lesson from library start to library stop and returns the exit code. The lesson
 * is opened from inside the event loop; from then on the sign-in result, the run timer and the
 * window's close event decide when the loop exits and with which code. The host lives in an inner
 * block, so that it is gone before the library is uninitialized.
 */
#include "lessonmode.h"

#include "classlessonhost.h"
#include "corvane.h"
#include "signin.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace kivhost {

using lessonwindow::ClassLessonHost;

namespace {

// Ends the run when the window is closed.
class CloseWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            QCoreApplication::exit(0);
        // The event is passed on, not swallowed, so the window still closes as usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int runLessonMode(const HostOptions &options)
{
    QTextStream err(stderr);
    QString error;
    if (!ClassLessonHost::initialize(&error)) {
        err << "kivhost: " << error << Qt::endl;
        return 3;
    }
    int code = 0;
    {
        // An empty link means failure, with the reason in error; the library has started by now,
        // so this path too goes on to uninitialize().
        const QString link = ClassLessonHost::settingsLessonLink(&error);
        if (link.isEmpty()) {
            err << "kivhost: " << error << Qt::endl;
            code = 1;
        } else {
            ClassLessonHost host;
            // The library writes no secret into its lines; the critical ones are shown, on this
            // thread whichever wrote them.
            QObject::connect(host.corvane(), &qcorvane::Corvane::logRequested, host.corvane(),
                             [&err](int level, const QString &text) {
                                 if (level >= 3)
                                     err << text << Qt::endl;
                             });
            // The watch and the timer are declared after the host and are therefore destroyed
            // before it.
            CloseWatch watch;
            QTimer runTime;
            runTime.setSingleShot(true);
            QObject::connect(&host, &ClassLessonHost::signedIn, [&](bool ok) {
                if (!ok) {
                    err << "kivhost: the lesson link did not sign the student in" << Qt::endl;
                    QCoreApplication::exit(1);
                    return;
                }
                // Watching and timing begin only after a successful sign-in, so the time spent
                // signing in does not count towards the seconds. With 0 seconds the timer never
                // starts and the run lasts until the window is closed.
                host.window()->installEventFilter(&watch);
                if (options.seconds > 0)
                    runTime.start(std::chrono::milliseconds(options.seconds * 1000));
            });
            QObject::connect(&runTime, &QTimer::timeout, [&] {
                int result = 0;
                if (!options.screenshot.isEmpty()) {
                    host.showNotes();
                    // Lets the pending layout and paint events of the opened note panel run before
                    // the window is grabbed.
                    QCoreApplication::processEvents();
                    QDir().mkpath(QFileInfo(options.screenshot).absolutePath());
                    if (!host.window()->grab().save(options.screenshot, "PNG")) {
                        err << "kivhost: the screenshot " << options.screenshot
                            << " was not written" << Qt::endl;
                        result = 4;
                    }
                }
                QCoreApplication::exit(result);
            });
            // The queued call captures student and link by reference; both live until exec() has
            // returned.
            const SignIn student = SignIn::read();
            // A link the host refuses at once says so inside open(): its exit needs the loop
            // running.
            QTimer::singleShot(0, &host,
                               [&] { host.open(link, student.userId.toInt(), student.userName); });
            // Returns what exit() was given: 0 for a closed window or a completed run, 1 for a
            // failed sign-in, 4 for an unwritten screenshot. The lesson is closed after each of
            // these, while the host still exists.
            code = QApplication::exec();
            host.corvane()->closeLesson();
        }
    }
    ClassLessonHost::uninitialize();
    return code;
}

} // namespace kivhost

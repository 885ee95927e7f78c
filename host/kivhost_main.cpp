// Our small host of the player libraries: plays one courseware, or in lesson mode one class
// lesson, in a window, for a while or until the window is closed. It knows the libraries only
// through their exported API.
#include "hostoptions.h"
#include "initialize.h"
#include "lessonmode.h"
#include "playerhost.h"
#include "playerresources.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivhost"));
    QApplication::setQuitOnLastWindowClosed(false);
    QTextStream err(stderr);

    kivhost::HostOptions options;
    QString error;
    if (!kivhost::HostOptions::parse(QApplication::arguments(), &options, &error)) {
        err << "kivhost: " << error << Qt::endl;
        return 2;
    }
    if (options.mode == kivhost::HostOptions::Mode::Lesson)
        return kivhost::runLessonMode(options);
    if (!resourcetrees::registerPlayer())
        err << "kivhost: the resource tree " << resourcetrees::playerFile()
            << " is missing; the player has no style or fonts" << Qt::endl;
    if (!kivqplayer::Initialize(QString())) {
        err << "kivhost: the player library did not start (is there an audio output device?)"
            << Qt::endl;
        return 3;
    }
    int code = 0;
    {
        kivhost::PlayerHost host(options);
        // Queued: a load that fails inside the open call finishes before the loop runs.
        QObject::connect(&host, &kivhost::PlayerHost::finished, &app, &QApplication::exit,
                         Qt::QueuedConnection);
        if (host.start(&error)) {
            code = app.exec();
        } else {
            err << "kivhost: " << error << Qt::endl;
            code = 1;
        }
    }
    kivqplayer::UnInitialize();
    return code;
}

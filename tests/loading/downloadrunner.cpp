// The download crash test's runner: one manager over the cache it is given and one downloader
// per courseware id, all started at once; prints "finished <id> <code>" for each and exits
// when all have ended, unless it is killed first.
#include "coursewaredownloader.h"
#include "coursewaredownloadmanager.h"
#include "deploymentsettings.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 4)
        return 2;
    kivqbase::DeploymentSettings::reload(QString::fromLocal8Bit(argv[2]));
    kivqplayer::CoursewareDownloadManager manager(QString::fromLocal8Bit(argv[1]));
    int running = 0;
    for (int i = 3; i < argc; ++i) {
        const QString id = QString::fromLocal8Bit(argv[i]);
        auto *job = new kivqplayer::CoursewareDownloader(&manager, &manager);
        QObject::connect(job, &kivqplayer::CoursewareDownloader::finished, &app,
                         [&running, id](int code) {
                             std::printf("finished %s %d\n", qPrintable(id), code);
                             std::fflush(stdout);
                             if (--running == 0)
                                 QCoreApplication::quit();
                         });
        if (job->download(QStringLiteral("tenant"), QStringLiteral("sign"), QStringLiteral("7"),
                          id))
            ++running;
    }
    return running > 0 ? app.exec() : 1;
}

// A process that asks for its own restart with a link and, restarted, writes what it received.
#include "utilmisc.h"
#include "utilpath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/time.h>

namespace {

void writeSeen()
{
    const QString link = Util::Misc::launchArgument();
    const QJsonObject seen { { "link", link },
                             { "again", Util::Misc::launchArgument() },
                             { "arguments", QCoreApplication::arguments().join(' ') } };
    // Whole or not at all: the test reads it as soon as it is there.
    QSaveFile out(qEnvironmentVariable("PROBE_OUT"));
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(seen).toJson());
    out.commit();
}

// Ages the link file the restart wrote beyond its life.
void ageLinkFiles()
{
    const QDir folder(vn::UtilPath::appDataPath(false));
    for (const QString &name : folder.entryList({ "relaunch-*" }, QDir::Files)) {
        const QByteArray path = folder.filePath(name).toLocal8Bit();
        struct timeval times[2];
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= 120;
        times[1] = times[0];
        utimes(path.constData(), times);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--relaunch")) {
        writeSeen();
        return 0;
    }
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("separator") || mode == QLatin1String("missing")) {
        // A second instance started by hand with a name that is not a kept link.
        const QString name = mode == QLatin1String("separator")
            ? "../relaunch-0000000000000000.link"
            : "relaunch-0000000000000000.link";
        if (mode == QLatin1String("separator")) {
            QFile outside(QDir(vn::UtilPath::appDataPath(true)).filePath(name));
            outside.open(QIODevice::WriteOnly);
            outside.write("vnclass://leak");
        }
        return QProcess::startDetached(app.applicationFilePath(), { "--relaunch", name }) ? 0 : 1;
    }
    QTimer::singleShot(0, [&] { Util::Misc::requestRestartApplication(arguments.value(2)); });
    app.exec();
    if (mode == QLatin1String("stale"))
        ageLinkFiles();
    if (!Util::Misc::needsRestartApplication())
        return 1;
    Util::Misc::restartApplication();
    return 0;
}

// The local school service as a command: serves a sample school from a folder on
// 127.0.0.1 for the demo. Nothing it serves comes from outside the machine.
#include "mediafolder.h"
#include "schoolserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Serves a sample school on 127.0.0.1."));
    options.addHelpOption();
    options.addOption({QStringLiteral("root"), QStringLiteral("The sample school's folder."),
                       QStringLiteral("folder")});
    options.addOption({QStringLiteral("port"), QStringLiteral("The port (0 picks one)."),
                       QStringLiteral("port"), QStringLiteral("0")});
    options.process(app);

    const QDir root(options.value(QStringLiteral("root")));
    if (!options.isSet(QStringLiteral("root")) || !root.exists()) {
        QTextStream(stderr) << "school-service: --root must name an existing folder\n";
        return 2;
    }
    localschool::SchoolServer server;
    server.setFallback(localschool::MediaFolder::handler(root.absolutePath(), "/"));
    if (!server.listen(quint16(options.value(QStringLiteral("port")).toUInt()))) {
        QTextStream(stderr) << "school-service: cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream(stdout) << server.url().toString() << Qt::endl;
    return app.exec();
}

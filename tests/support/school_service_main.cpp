// The local school service as a command: serves a sample school from a folder on
// 127.0.0.1 for the demo. Nothing it serves comes from outside the machine.
#include "schoolserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextStream>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// Only files inside the root are served; a path that climbs out is refused.
ScriptedReply serveFile(const QDir &root, const RecordedRequest &request)
{
    const QString path = QUrl::fromPercentEncoding(request.path);
    if (path.contains(QLatin1Char('\0')) || path.split(QLatin1Char('/')).contains(".."))
        return ScriptedReply::text("bad path", 400);
    QString file = QDir::cleanPath(root.absoluteFilePath(path.mid(1)));
    if (QFileInfo(file).isDir())
        file += QStringLiteral("/index.html");
    if (!file.startsWith(root.absolutePath() + QLatin1Char('/')))
        return ScriptedReply::text("bad path", 400);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return ScriptedReply::text("not found", 404);
    ScriptedReply reply;
    reply.body = source.readAll();
    return reply.withHeader("Content-Type", QMimeDatabase().mimeTypeForFile(file).name().toUtf8());
}

} // namespace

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
    server.setFallback([root](const RecordedRequest &request) { return serveFile(root, request); });
    if (!server.listen(quint16(options.value(QStringLiteral("port")).toUInt()))) {
        QTextStream(stderr) << "school-service: cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream(stdout) << server.url().toString() << Qt::endl;
    return app.exec();
}

// The local school service as a command: serves the sample school of a folder on 127.0.0.1
// for the demo, and prints its URL first. With --settings it writes the player's deployment
// settings pointing at itself before it prints, with --app-settings the application's
// ("VarnukClass.ini") and with --lesson-settings the class-lesson library's. Nothing it
// serves comes from outside the machine.
#include "appservices.h"
#include "lessonservices.h"
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Serves a sample school on 127.0.0.1."));
    options.addHelpOption();
    options.addOption({ "root", "The sample school's folder.", "folder" });
    options.addOption({ "made", "The folder the build made its media in.", "folder",
                        QStringLiteral(KIV_SAMPLE_SCHOOL_MADE) });
    options.addOption({ "port", "The port (0 picks one).", "port", "0" });
    options.addOption({ "settings", "Where to write the player's deployment settings.", "file" });
    options.addOption(
        { "app-settings", "Where to write the application's deployment settings.", "file" });
    options.addOption(
        { "lesson-settings", "Where to write the class-lesson library's settings.", "file" });
    options.process(app);

    QTextStream err(stderr);
    if (!options.isSet("root")) {
        err << "school-service: --root must name the sample school's folder\n";
        return 2;
    }
    localschool::SampleSchool school;
    QString error;
    if (!localschool::SampleSchool::read(options.value("root"), options.value("made"), &school,
                                         &error)) {
        err << "school-service: " << error << '\n';
        return 2;
    }
    localschool::SchoolServer server;
    if (!server.listen(quint16(options.value("port").toUInt()))) {
        err << "school-service: cannot listen on 127.0.0.1\n";
        return 1;
    }
    localschool::SampleSchoolService service(&server, school);
    localschool::AppServices application(&server);
    if (!service.publish(&error)
        || (options.isSet("settings")
            && !service.writeDeploymentSettings(options.value("settings"), &error))
        || (options.isSet("app-settings")
            && !application.writeAppSettings(options.value("app-settings"), &error))) {
        err << "school-service: " << error << '\n';
        return 1;
    }
    localschool::LessonServices lessons(&server);
    if (!lessons.publish(options.value("root"), &error)
        || (options.isSet("lesson-settings")
            && !lessons.writeLessonSettings(options.value("lesson-settings"), &error))) {
        err << "school-service: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << server.url().toString() << Qt::endl;
    return app.exec();
}

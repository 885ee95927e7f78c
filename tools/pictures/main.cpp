// Draws the pictures of one resource tree into <folder> and lists them in
// <folder>/pictures.qrc: the player library's, the class-lesson library's or the executable's,
// chosen by the first argument. Runs offscreen at build time.
#include "pictureset.h"

#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <map>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const std::map<QString, std::function<pictureset::Set()>> sets {
        { QStringLiteral("player"), pictureset::playerPictures },
        { QStringLiteral("lesson"), pictureset::lessonPictures },
        { QStringLiteral("app"), pictureset::appPictures },
    };
    const QStringList arguments = app.arguments();
    const auto set = arguments.size() == 3 ? sets.find(arguments.at(1)) : sets.end();
    if (set == sets.end()) {
        err << "usage: kiv-draw-pictures player|lesson|app <resource tree folder>\n";
        return 2;
    }
    QString error;
    if (!pictureset::draw(set->second(), QDir(arguments.at(2)), &error)) {
        err << "kiv-draw-pictures: " << error << '\n';
        return 1;
    }
    return 0;
}

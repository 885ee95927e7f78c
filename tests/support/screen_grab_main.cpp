// screen-grab FILE: writes a picture of the whole X screen (the display DISPLAY names) to FILE,
// for the demo's and the end-to-end test's screenshots of another process's windows.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: screen-grab FILE\n";
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "screen-grab: no screen\n";
        return 1;
    }
    if (!screen->grabWindow(0).save(arguments.at(1), "PNG")) {
        err << "screen-grab: cannot write " << arguments.at(1) << '\n';
        return 1;
    }
    return 0;
}

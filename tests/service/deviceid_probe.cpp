// Prints the device id of a fresh process: "store FOLDER" the one kept in that folder's store,
// "device" what getDeviceID gives.
#include "deviceid_p.h"
#include "utility.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() == 3 && args.at(1) == QLatin1String("store"))
        out << qcorvane::deviceid::storedId(args.at(2)) << '\n';
    else if (args.size() == 2 && args.at(1) == QLatin1String("device"))
        out << qcorvane::utility::getDeviceID() << '\n';
    else
        return 2;
    return 0;
}

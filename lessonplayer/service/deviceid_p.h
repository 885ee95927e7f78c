#pragma once

#include <QList>
#include <QString>

namespace qcorvane {

namespace deviceid {

// What the device id needs to know of one network interface.
struct Interface
{
    bool up = false;
    bool running = false;
    bool loopback = false;
    QString hardwareAddress;
};

QList<Interface> systemInterfaces();
// The address of the first interface that counts: up, running, not a loopback, with an address
// that is neither empty nor all zero. Empty when none counts.
QString interfaceAddress(const QList<Interface> &interfaces);
// The id kept in "device.db" in the folder, which is made when missing; a fresh UUID when the
// store cannot be used.
QString storedId(const QString &folder);
// "%1/varnukclass/" under the generic data location.
QString storeFolder();

} // namespace deviceid

} // namespace qcorvane

/*
 * Finds the string that identifies this device. The network interfaces come first: when one
 * qualifies, its hardware address is the id and the store is not touched. Otherwise the id comes
 * from an SQLite file, where one saved earlier is reused and a new UUID is written if there is
 * none. Failures still yield an id, but one that could not be saved serves that call only.
 */
#include "corvanesettings.h"
#include "deviceid_p.h"
#include "utility.h"

#include <QDebug>
#include <QDir>
#include <QNetworkInterface>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace qcorvane {

namespace deviceid {

namespace {

// Named, so that the store leaves the application's default connection alone; storedId finds the
// connection again by this name.
const char kConnection[] = "qt_sql_deviceid_connection";

// False for an empty text and for "00:00:00:00:00:00"; a single other character, such as the 5 in
// "00:50", is enough for true.
bool isUsableAddress(const QString &address)
{
    for (const QChar c : address) {
        if (c != QLatin1Char('0') && c != QLatin1Char(':'))
            return true;
    }
    return false;
}

// Expects an open db. The queries are local, so they are gone before storedId closes the
// connection.
QString readOrMakeId(QSqlDatabase &db)
{
    if (!db.tables().contains(QStringLiteral("DEVICE_ID"))) {
        QSqlQuery create(db);
        if (!create.exec(
                QStringLiteral("CREATE TABLE DEVICE_ID (deviceid varchar(128) PRIMARY KEY)"))) {
            qDebug() << "create DEVICE_ID table failed!";
            return QUuid::createUuid().toString();
        }
    }
    QSqlQuery select(db);
    if (select.exec(QStringLiteral("SELECT deviceid FROM DEVICE_ID"))) {
        while (select.next()) {
            const QVariant value = select.value(0);
            // A row holding NULL or an empty text cannot serve as an id and is passed over; when
            // no row is left, a new id is made below.
            if (value.type() == QVariant::String && !value.toString().isEmpty())
                return value.toString();
        }
    }
    const QString id = QUuid::createUuid().toString();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO DEVICE_ID (deviceid) VALUES (?)"));
    insert.addBindValue(id);
    if (!insert.exec())
        qDebug() << "insert device into DEVICE_ID table failed!";
    return id;
}

} // namespace

QList<Interface> systemInterfaces()
{
    QList<Interface> interfaces;
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = system.flags();
        interfaces.append(
            { flags.testFlag(QNetworkInterface::IsUp), flags.testFlag(QNetworkInterface::IsRunning),
              flags.testFlag(QNetworkInterface::IsLoopBack), system.hardwareAddress() });
    }
    return interfaces;
}

QString interfaceAddress(const QList<Interface> &interfaces)
{
    for (const Interface &candidate : interfaces) {
        // An empty or all-zero address names no device: it would give every machine one id.
        if (candidate.up && candidate.running && !candidate.loopback
            && isUsableAddress(candidate.hardwareAddress))
            return candidate.hardwareAddress;
    }
    return QString();
}

QString storeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/varnukclass/");
}

QString storedId(const QString &folder)
{
    QString id;
    {
        // Without its folder the store could never be made, and the id would change each time.
        QDir().mkpath(folder);
        // Adding a name already in use would replace the earlier connection, so a second call
        // takes up the existing one; false keeps it from being opened before the file name is set
        // below.
        QSqlDatabase db = QSqlDatabase::contains(QLatin1String(kConnection))
            ? QSqlDatabase::database(QLatin1String(kConnection), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("device.db")));
        db.setUserName(DeploymentSettings::deviceStoreUser());
        db.setPassword(DeploymentSettings::deviceStorePassword());
        if (!db.open()) {
            qDebug() << "open device.db failed!";
            return QUuid::createUuid().toString();
        }
        id = readOrMakeId(db);
        db.close();
    }
    return id;
}

} // namespace deviceid

QString utility::getDeviceID()
{
    const QString address = deviceid::interfaceAddress(deviceid::systemInterfaces());
    return address.isEmpty() ? deviceid::storedId(deviceid::storeFolder()) : address;
}

} // namespace qcorvane

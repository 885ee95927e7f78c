// The device id: which interface counts, and an id that stays the same from process to process
// with or without one.
#include "deviceid_p.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using qcorvane::deviceid::Interface;
using Interfaces = QList<Interface>;

// Lets a test table carry the list as a column: addColumn and QFETCH need a type known to Qt's
// meta-type system, and the macro has to stand at global scope before their first use.
Q_DECLARE_METATYPE(Interfaces)

namespace {

// Starts a new process for each id, so nothing kept in memory can make two ids agree.
// XDG_DATA_HOME sends the probe's data to the test's folder. Running over 30 s or a non-zero exit
// code gives an empty string, so callers check the first id before they compare it with another.
QString probe(const QStringList &args, const QString &dataHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KIV_DEVICEID_PROBE), args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// QUuid also accepts text without braces, hence the separate look at the first character; text
// that is no UUID parses to the null one.
bool isBracedUuid(const QString &text)
{
    return text.startsWith('{') && !QUuid::fromString(text).isNull();
}

} // namespace

class DeviceIdTest : public QObject
{
    Q_OBJECT

private slots:
    void interfaceThatCounts_data()
    {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QString>("address");
        // The flags are up, running and loopback, in that order.
        const Interface good { true, true, false, "AA:BB:CC:00:11:22" };
        const Interface other { true, true, false, "01:02:03:04:05:06" };
        // Both are usable and the first in the list wins, so the order of the interfaces matters.
        QTest::newRow("first usable") << Interfaces { good, other } << good.hardwareAddress;
        QTest::newRow("none") << Interfaces() << QString();
        QTest::newRow("loopback, down, not running skipped")
            << Interfaces { { true, true, true, "11:11:11:11:11:11" },
                            { false, true, false, "22:22:22:22:22:22" },
                            { true, false, false, "33:33:33:33:33:33" },
                            other }
            << other.hardwareAddress;
        QTest::newRow("empty and all-zero addresses skipped") << Interfaces {
            { true, true, false, "" }, { true, true, false, "00:00:00:00:00:00" }, good
        } << good.hardwareAddress;
        QTest::newRow("only unusable addresses")
            << Interfaces { { true, true, false, "" }, { true, true, false, "00:00:00:00:00:00" } }
            << QString();
    }
    void interfaceThatCounts()
    {
        QFETCH(Interfaces, interfaces);
        QFETCH(QString, address);
        QCOMPARE(qcorvane::deviceid::interfaceAddress(interfaces), address);
    }

    void storedIdStaysAcrossProcesses()
    {
        QTemporaryDir dir;
        // A folder that does not exist yet: the store makes it.
        const QString folder = dir.filePath("data/varnukclass");
        const QString first = probe({ "store", folder }, dir.path());
        QVERIFY2(isBracedUuid(first), qPrintable(first));
        QCOMPARE(probe({ "store", folder }, dir.path()), first);
        QVERIFY(QFileInfo::exists(folder + "/device.db"));
        // Another folder gives another id: it belongs to the store and is not worked out from the
        // machine.
        QVERIFY(probe({ "store", dir.filePath("elsewhere") }, dir.path()) != first);
    }

    void deviceIdStaysAcrossProcesses()
    {
        QTemporaryDir dir;
        const QString first = probe({ "device" }, dir.path());
        QVERIFY(!first.isEmpty());
        QCOMPARE(probe({ "device" }, dir.path()), first);
        // The expected id depends on the machine that runs the test. With a usable interface it is
        // that interface's address; without one it is the id kept in varnukclass under the data
        // home, which the store probe reads back.
        const QString address
            = qcorvane::deviceid::interfaceAddress(qcorvane::deviceid::systemInterfaces());
        if (address.isEmpty())
            QCOMPARE(first, probe({ "store", dir.filePath("varnukclass") }, dir.path()));
        else
            QCOMPARE(first, address);
    }
};

QTEST_GUILESS_MAIN(DeviceIdTest)
#include "tst_deviceid.moc"

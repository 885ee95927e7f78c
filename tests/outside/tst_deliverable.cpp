#include <QProcess>
#include <QTest>

// The application never links a player library: the lesson window loads them as a plugin.
class DeliverableTest : public QObject
{
    Q_OBJECT

private slots:
    void applicationNeedsNoPlayerLibrary()
    {
        QProcess readelf;
        readelf.start("readelf", { "-d", QStringLiteral(KIV_VARNUKCLASS) });
        QVERIFY(readelf.waitForFinished(20000));
        const QByteArray dynamic = readelf.readAllStandardOutput();
        QVERIFY(dynamic.contains("(NEEDED)"));
        QVERIFY(!dynamic.contains("kivplayer_sdk"));
        QVERIFY(!dynamic.contains("Corvane_sdk"));
    }
};

QTEST_GUILESS_MAIN(DeliverableTest)
#include "tst_deliverable.moc"

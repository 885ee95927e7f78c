/*
 * Starts the school service as a child process and checks the settings file it writes. The first
 * line of its output is its own address, and the test waits for that line before it looks at the
 * file.
 */
#include "outsidefixture.h"

#include "varnuksettings.h"

#include <QProcess>
#include <QTest>
#include <QUrl>

// The school service as a command writes the application's settings pointing at itself.
class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void commandWritesTheApplicationsSettings()
    {
        OutsideFixture fixture;
        const QString path = fixture.folder() + "/VarnukClass.ini";
        QProcess service;
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start(KIV_SCHOOL_SERVICE, { "--root", KIV_SAMPLE_SCHOOL, "--app-settings", path });
        QVERIFY(service.waitForStarted(10000));
        // An early exit ends the wait too, so a service that fails at once does not cost the full
        // 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine() || service.state() != QProcess::Running,
                                 20000);
        const QUrl origin(QString::fromUtf8(service.readLine()).trimmed());
        service.kill();
        service.waitForFinished(5000);
        QVERIFY(origin.isValid());
        QVERIFY(OutsideFixture::isOwnerOnly(path));
        outside::VarnukSettings::reload(path);
        // The service picks its port at run time, so the file has to agree with the printed
        // address.
        QCOMPARE(QUrl(outside::VarnukSettings::text("services/kernel")).port(), origin.port());
        QCOMPARE(QUrl(outside::VarnukSettings::text("urls/urlAuthAPI")).path(),
                 QString("/pass/exchange"));
        // Only the length is compared: the base64 text must decode to 32 bytes.
        QCOMPARE(QByteArray::fromBase64(
                     outside::VarnukSettings::text("keys/packagePublicKey").toLatin1())
                     .size(),
                 32);
    }
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "tst_appsettings.moc"

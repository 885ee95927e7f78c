/*
 * Tests the shared helpers: escaping text for JavaScript, reading JSON members, broadcasting
 * notifications, emptying a folder, reporting sleep and restarting with a link. Most of it calls
 * the helpers directly and compares results. The restart test needs real processes instead: it
 * starts relaunch_probe, which starts a second copy of itself, and that copy reports through a
 * JSON file what it received. Rows for a table test come from the slot with the same name and the
 * ending _data.
 */
#include "outsidefixture.h"

#include "commonnotify.h"
#include "jsonhelper.h"
#include "systemmonitorwaper.h"
#include "utilmisc.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class CommonTest : public QObject
{
    Q_OBJECT

private slots:
    void changeJsonToJSStr_data();
    void changeJsonToJSStr();
    void jsonHelperReadsMembers_data();
    void jsonHelperReadsMembers();
    void notificationIsQueuedAndCopied();
    void removeFolderContentKeepsTheFolderAndLinkedFiles();
    void sleepSignalBecomesSleepAndWake();
    void restartHandsTheLinkThroughAFile_data();
    void restartHandsTheLinkThroughAFile();
};

void CommonTest::changeJsonToJSStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("plain") << "{\"a\":1}"
                           << "{\\\"a\\\":1}";
    QTest::newRow("quote and backslash") << "it's \\"
                                         << "it\\'s \\\\";
    QTest::newRow("line ends") << "a\nb\rc"
                               << "a\\nb\\rc";
    // U+2028 and U+2029 count as line ends in older JavaScript, where they would break a string
    // literal just as a raw newline does.
    QTest::newRow("separators") << QString("a%1b%2c").arg(QChar(0x2028)).arg(QChar(0x2029))
                                << "a\\u2028b\\u2029c";
    // An HTML parser ends the script at this tag even inside a string. Escaping the slash prevents
    // that, while a slash without < before it stays as it is, as the next row shows.
    QTest::newRow("script end") << "</script>"
                                << "<\\/script>";
    QTest::newRow("lone slash") << "a/b"
                                << "a/b";
}

void CommonTest::changeJsonToJSStr()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(Util::Misc::changeJsonToJSStr(text), escaped);
}

void CommonTest::jsonHelperReadsMembers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint64>("id");

    // The id is 2^53 - 1, the end of the range in which a double holds every whole number exactly.
    QTest::newRow("object") << QByteArray(R"({"name":"n","count":3,"id":9007199254740991})") << true
                            << "n" << 3 << quint64(9007199254740991ull);
    QTest::newRow("missing members") << QByteArray("{}") << true << "" << 0 << quint64(0);
    // A member of the wrong type reads like an absent one: the text "3" is not converted, and -4
    // gives 0 rather than wrapping round to a huge unsigned number.
    QTest::newRow("wrong types") << QByteArray(R"({"name":1,"count":"3","id":-4})") << true << ""
                                 << 0 << quint64(0);
    QTest::newRow("array") << QByteArray("[1]") << false << "" << 0 << quint64(0);
    QTest::newRow("not JSON") << QByteArray("{") << false << "" << 0 << quint64(0);
}

void CommonTest::jsonHelperReadsMembers()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, parsed);
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(quint64, id);
    JsonHelper helper;
    QCOMPARE(helper.parse(json), parsed);
    // The getters are called after a failed parse as well and must then give their defaults.
    QCOMPARE(helper.getValueString("name"), name);
    QCOMPARE(helper.getValueInt("count"), count);
    QCOMPARE(helper.getValueULong("id"), id);
    QVERIFY(!helper.getValueBool("absent"));
}

void CommonTest::notificationIsQueuedAndCopied()
{
    QList<QPair<int, QVariant>> seen;
    connect(CommonNotify::getInstance(), &CommonNotify::onBroadcastNotify, this,
            [&](NotifyParam *param) {
                // The values are copied out here, because the record behind the pointer is not the
                // test's to keep.
                seen.append({ param->type, param->value1 });
            });
    {
        NotifyParam param;
        param.type = 24;
        param.value1 = 7u;
        // The record is on the stack, is changed right after this call and is gone at the end of
        // the scope. Only a copy taken inside the call can still deliver 24 and 7.
        CommonNotify::getInstance()->pushNotify(&param, false, 10);
        param.type = 99; // the caller's record is its own again at once
    }
    // No event loop has run yet, so a notification seen here would have been delivered inside the
    // call. The next line runs the loop while it waits.
    QVERIFY(seen.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 2000);
    QCOMPARE(seen.first().first, 24);
    QCOMPARE(seen.first().second.toUInt(), 7u);
}

void CommonTest::removeFolderContentKeepsTheFolderAndLinkedFiles()
{
    OutsideFixture fixture;
    QDir root(fixture.folder());
    QVERIFY(root.mkpath("storage/deep"));
    QVERIFY(root.mkpath("outside"));
    QFile(root.filePath("outside/keep.txt")).open(QIODevice::WriteOnly);
    QFile(root.filePath("storage/deep/a.txt")).open(QIODevice::WriteOnly);
    // The link inside storage points at a folder beside it. Removal must delete the link itself
    // and not walk through it, or keep.txt would be lost.
    QVERIFY(QFile::link(root.filePath("outside"), root.filePath("storage/link")));
    Util::Misc::removeFolderContent(root.filePath("storage"));
    QVERIFY(root.exists("storage"));
    // With System in the filter, a link whose target is gone is counted too.
    QVERIFY(QDir(root.filePath("storage"))
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    QVERIFY(root.exists("outside/keep.txt"));
}

void CommonTest::sleepSignalBecomesSleepAndWake()
{
    SystemMonitorWaper monitor;
    QSignalSpy sleeping(&monitor, &SystemMonitorWaper::systemWillSleep);
    QSignalSpy waking(&monitor, &SystemMonitorWaper::systemWakeUp);
    // What logind's PrepareForSleep delivers: true before the sleep, false after it.
    QVERIFY(QMetaObject::invokeMethod(&monitor, "onPrepareForSleep", Q_ARG(bool, true)));
    QCOMPARE(sleeping.count(), 1);
    QCOMPARE(waking.count(), 0);
    QVERIFY(QMetaObject::invokeMethod(&monitor, "onPrepareForSleep", Q_ARG(bool, false)));
    QCOMPARE(waking.count(), 1);
}

void CommonTest::restartHandsTheLinkThroughAFile_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("link");

    // Each mode selects a path in the probe. A fresh link arrives whole; in stale mode the probe
    // sets the link file's times back by 120 seconds before restarting; the last two modes start
    // the second process directly with a file name of their own. For separator the probe also
    // creates a file at that name, so the empty result does not come from a missing file.
    QTest::newRow("fresh link") << "restart"
                                << "vnclass://changeComp?accessToken=SECRET-1&a=b";
    QTest::newRow("stale link") << "stale"
                                << "";
    QTest::newRow("name with a separator") << "separator"
                                           << "";
    QTest::newRow("missing file") << "missing"
                                  << "";
}

void CommonTest::restartHandsTheLinkThroughAFile()
{
    QFETCH(QString, mode);
    QFETCH(QString, link);
    OutsideFixture fixture;
    const QString out = fixture.folder() + "/probe.json";
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", fixture.folder());
    environment.insert("PROBE_OUT", out);
    first.setProcessEnvironment(environment);
    first.start(QCoreApplication::applicationDirPath() + "/relaunch_probe",
                { mode, "vnclass://changeComp?accessToken=SECRET-1&a=b" });
    // This waits for the first process only. The second runs detached, and the appearance of its
    // file is the one sign that it got its turn.
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject seen = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(seen.value("link").toString(), link);
    // Read once: the second read and the arguments carry none of it.
    QCOMPARE(seen.value("again").toString(), QString());
    QVERIFY(!seen.value("arguments").toString().contains("SECRET"));
    QVERIFY(QDir(fixture.folder()).entryList({ "relaunch-*" }, QDir::Files).isEmpty());
}

QTEST_MAIN(CommonTest)
#include "tst_common.moc"

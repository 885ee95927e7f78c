// The library's data folders and the learning records it carries over from the courseware
// player's default root.
#include "globalsettings.h"

#include <QStandardPaths>
#include <QtTest>

using qcorvane::GlobalSettings;

// Fills the player's old temp folder by hand, runs the copy and looks at what arrives in the
// library's own folder.
class GlobalSettingsTest : public QObject
{
    Q_OBJECT

private:
    static QString data()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    static QString previousTemp() { return data() + "/DUvivadared/temp/"; }
    static QString ownTemp() { return data() + "/varnukclass/Corvane/temp/"; }
    // Creates the parent folders, since opening a file does not, and reports a short write as a
    // failure.
    static bool write(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    // The marker text keeps a file that cannot be opened apart from an empty one.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    // Has to run before the first use of data(): init() deletes two whole trees below that folder,
    // and test mode is what moves them away from the user's real data. Qt Test calls this slot
    // once, ahead of the first init().
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test and each data row, so a record copied for one row cannot count for the
    // next.
    void init()
    {
        QDir(data() + "/varnukclass").removeRecursively();
        QDir(data() + "/DUvivadared").removeRecursively();
    }

    void folders()
    {
        // Checked first, because asking for the folder is what creates it.
        QVERIFY(!QFileInfo::exists(ownTemp()));
        QCOMPARE(GlobalSettings::tempDir().absolutePath() + "/", ownTemp());
        QVERIFY(QFileInfo(ownTemp()).isDir());
        QCOMPARE(GlobalSettings::logDir().dirName(), QString("log"));
        QCOMPARE(GlobalSettings::localDatabaseFileName(),
                 data() + "/varnukclass/Corvane/corvane.dat");
        QCOMPARE(GlobalSettings::previousKIVRootDir().absolutePath(), data() + "/DUvivadared");
    }

    // With no old root to copy from, the call must not leave even an empty library folder.
    void nothingToCopyMakesNoFolder()
    {
        GlobalSettings::copyPreviousLearningRecords();
        QVERIFY(!QFileInfo::exists(data() + "/varnukclass"));
    }

    // The name has to match case and all, and a further dot before the suffix rules it out
    // although the ending is the same.
    void whichRecordsAreCopied_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copied");
        QTest::newRow("user's records") << "20001_learning_records.json" << true;
        QTest::newRow("dot before the suffix") << "a.20001_learning_records.json" << false;
        QTest::newRow("upper-case suffix") << "20001_learning_records.JSON" << false;
        QTest::newRow("upper-case name") << "20001_LEARNING_RECORDS.json" << false;
        QTest::newRow("other suffix") << "20001_learning_records.txt" << false;
        QTest::newRow("other file") << "20001_settings.json" << false;
    }
    void whichRecordsAreCopied()
    {
        QFETCH(QString, name);
        QFETCH(bool, copied);
        QVERIFY(write(previousTemp() + name, "{\"records\":1}"));
        // A folder with a matching name is present in each row and must not be carried over.
        QVERIFY(QDir().mkpath(previousTemp() + "folder_learning_records.json"));
        GlobalSettings::copyPreviousLearningRecords();
        QCOMPARE(QFileInfo::exists(ownTemp() + name), copied);
        QVERIFY(!QFileInfo::exists(ownTemp() + "folder_learning_records.json"));
    }

    void anExistingFileIsKept()
    {
        QVERIFY(write(previousTemp() + "7_learning_records.json", "previous"));
        QVERIFY(write(ownTemp() + "7_learning_records.json", "own"));
        GlobalSettings::copyPreviousLearningRecords();
        QCOMPARE(read(ownTemp() + "7_learning_records.json"), QByteArray("own"));
    }

    void aCopyCutShortLeavesNoFile()
    {
        // A file that opens but cannot be read.
        QDir().mkpath(previousTemp());
        // On Linux the link opens for reading, but reading from address 0 fails, which stands in
        // for a copy that breaks off.
        QVERIFY(QFile::link("/proc/self/mem", previousTemp() + "8_learning_records.json"));
        GlobalSettings::copyPreviousLearningRecords();
        QVERIFY(!QFileInfo::exists(ownTemp() + "8_learning_records.json"));
        // The link has to go first, or the write below would follow it. The second copy then
        // succeeds; a partial file left by the first would count as existing and be kept.
        QVERIFY(QFile::remove(previousTemp() + "8_learning_records.json"));
        QVERIFY(write(previousTemp() + "8_learning_records.json", "whole"));
        GlobalSettings::copyPreviousLearningRecords();
        QCOMPARE(read(ownTemp() + "8_learning_records.json"), QByteArray("whole"));
        // Hidden files are listed too, so a leftover temporary file from the failed copy would
        // show up here.
        QCOMPARE(QDir(ownTemp()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(GlobalSettingsTest)
#include "tst_globalsettings.moc"

/*
 * Tests the journal of calls, both in memory and in its file. One test records entries and
 * compares what is kept of their arguments; the other reads the file back and checks who may open
 * it. Both write to the same file, whose path initTestCase sets once through the environment.
 */
#include "journal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class JournalTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesKeepOrderAndLeaveSecretsOut_data();
    void entriesKeepOrderAndLeaveSecretsOut();
    void fileIsOwnerOnlyAndReadsBack();

private:
    QTemporaryDir m_dir;
};

void JournalTest::initTestCase()
{
    // The file is opened on the first entry.
    qputenv("VARNUK_OUTSIDE_JOURNAL", m_dir.filePath("journal.jsonl").toUtf8());
}

void JournalTest::entriesKeepOrderAndLeaveSecretsOut_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("kept");

    QTest::newRow("plain") << "42"
                           << "42";
    // The names in the query stay and each value becomes an ellipsis, U+2026. A single arg call
    // fills all three places, as it replaces every %1.
    QTest::newRow("link with a ticket")
        << "varnukcorvane://activate?classId=1&ticket=T0P&sign=S1G"
        << QString("varnukcorvane://activate?classId=%1&ticket=%1&sign=%1").arg(QChar(0x2026));
    // The value ends at the space, so the words around the link survive.
    QTest::newRow("text with a link")
        << "open https://a.example/p?token=XYZ now"
        << QString("open https://a.example/p?token=%1 now").arg(QChar(0x2026));
}

void JournalTest::entriesKeepOrderAndLeaveSecretsOut()
{
    QFETCH(QString, argument);
    QFETCH(QString, kept);
    // Entries of the row before would otherwise add to the count of 2.
    outside::Journal::clear();
    outside::Journal::record("kernel", "first", { argument });
    outside::Journal::record("im", "second");
    const QList<outside::JournalEntry> entries = outside::Journal::entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0), (outside::JournalEntry { "kernel", "first", { kept } }));
    QCOMPARE(entries.at(1).call, QString("second"));
    QCOMPARE(outside::Journal::entries("im").size(), 1);
}

void JournalTest::fileIsOwnerOnlyAndReadsBack()
{
    const QString path = m_dir.filePath("journal.jsonl");
    // The line break and the quotes must come back unchanged, though the file keeps its entries as
    // text.
    outside::Journal::record("fentra", "Fentra::kivPlayer", { "a\nb", "\"quoted\"" });
    // Qt also reports what the current user may do. Those two bits are masked out, leaving the
    // owner's.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QList<outside::JournalEntry> read = outside::Journal::readFile(path);
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.last(),
             (outside::JournalEntry { "fentra", "Fentra::kivPlayer", { "a\nb", "\"quoted\"" } }));
    // The file may still hold the links written by the test before, whose ticket was T0P.
    for (const outside::JournalEntry &entry : read)
        QVERIFY(!entry.arguments.join(' ').contains("T0P"));
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"

// The older widget score file: records of 17 big-endian bytes read whole, a record cut short
// at the end, a missing file, and the writer that only writes a modified table.
#include "runtime/widgetrecords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using kivqplayer::WidgetRecords;
using kivqplayer::WidgetScore;

namespace {

// Builds a record by hand instead of with the writer, so the reader is checked against the byte
// layout itself: key at 0, total at 8, correct at 12, done at 16.
QByteArray record(qint64 key, qint32 total, qint32 correct, bool done)
{
    QByteArray bytes(17, '\0');
    qToBigEndian<qint64>(key, bytes.data());
    qToBigEndian<qint32>(total, bytes.data() + 8);
    qToBigEndian<qint32>(correct, bytes.data() + 12);
    bytes[16] = done ? 1 : 0;
    return bytes;
}

// Flattens the table to text such as 9:1/1/0/open. Sorting makes the result independent of the
// table's iteration order; it sorts as text, which puts 4294967295 before 9.
QString describe(const WidgetRecords &records)
{
    QStringList entries;
    for (auto it = records.scores().cbegin(); it != records.scores().cend(); ++it) {
        entries << QStringLiteral("%1:%2/%3/%4/%5")
                       .arg(it.key())
                       .arg(it->total)
                       .arg(it->correct)
                       .arg(it->fcorrect)
                       .arg(it->done ? "done" : "open");
    }
    entries.sort();
    return entries.join(QLatin1Char(' '));
}

} // namespace

class WidgetRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void missingFile();
    void saveWritesWhatLoadReads();
    void saveOnlyWhenModified();
};

// A record cut short is still entered: fields that arrived whole keep their values and the rest
// are zero.
void WidgetRecordsTest::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("entries");

    const QByteArray first = record(4294967295LL, 5, 4, true);
    const QByteArray second = record(-2, 3, 1, false);
    QTest::newRow("two records") << first + second << "-2:3/1/0/open 4294967295:5/4/0/done";
    // The key has three of its eight bytes, so it becomes 0 instead of a value made from those
    // three, and adds an entry of its own.
    QTest::newRow("20 bytes: the second cut in its key")
        << first + second.left(3) << "0:0/0/0/open 4294967295:5/4/0/done";
    QTest::newRow("cut after its total")
        << first + second.left(12) << "-2:3/0/0/open 4294967295:5/4/0/done";
    // The record was built as done, but without its 17th byte it reads as open.
    QTest::newRow("cut before its done byte")
        << first + record(9, 1, 1, true).left(16) << "4294967295:5/4/0/done 9:1/1/0/open";
    QTest::newRow("a later record of a key wins")
        << first + record(4294967295LL, 8, 8, false) << "4294967295:8/8/0/open";
    QTest::newRow("empty file") << QByteArray() << "";
}

void WidgetRecordsTest::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, entries);

    QTemporaryDir dir;
    QFile out(dir.filePath("scores.dat"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    WidgetRecords records;
    // Leaves an entry and the modified mark behind, so the checks below prove that loading drops
    // the old table and resets the mark.
    records.setScore(77, WidgetScore());
    QVERIFY(records.load(out.fileName()));
    QCOMPARE(describe(records), entries);
    QVERIFY(!records.isModified());
}

// A failed load still empties the table: the score under 77 is gone.
void WidgetRecordsTest::missingFile()
{
    QTemporaryDir dir;
    WidgetRecords records;
    records.setScore(77, WidgetScore());
    QVERIFY(!records.load(dir.filePath("none.dat")));
    QVERIFY(records.scores().isEmpty());
}

void WidgetRecordsTest::saveWritesWhatLoadReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    WidgetRecords records;
    WidgetScore score;
    score.total = 6;
    score.correct = 2;
    score.fcorrect = 1;
    score.done = true;
    // Negative arguments are the delicate case: key(-1, 7) comes to 4294967295 and key(3, -2) to
    // -2, so the file has to carry the sign and more than 32 bits.
    records.setScore(WidgetRecords::key(-1, 7), score);
    records.setScore(WidgetRecords::key(3, -2), WidgetScore());
    QVERIFY(records.save(path));
    QVERIFY(!records.isModified());
    // Two records of 17 bytes.
    QCOMPARE(QFileInfo(path).size(), qint64(34));
    WidgetRecords back;
    QVERIFY(back.load(path));
    // The first-try count is not in the file.
    QCOMPARE(describe(back), QString("-2:0/0/0/open 4294967295:6/2/0/done"));
}

void WidgetRecordsTest::saveOnlyWhenModified()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scores.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record(1, 1, 1, true));
    file.close();
    WidgetRecords records;
    QVERIFY(records.load(path));
    // Loading does not mark the table as modified, so saving declines and the 17 bytes stay as
    // they were.
    QVERIFY(!records.save(path));
    QCOMPARE(QFileInfo(path).size(), qint64(17));

    // An empty table marked as modified has nothing to write: saving removes the old file and
    // returns false. A false result therefore does not mean that the file was left alone.
    records.clear();
    records.setModified(true);
    QVERIFY(!records.save(path));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(WidgetRecordsTest)
#include "tst_widgetrecords.moc"

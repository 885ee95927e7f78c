// A note's time text and its text folded to three lines, laid out in the note's font.
#include "notetext.h"

#include <QFontDatabase>
#include <QtTest>

using qcorvane::foldNoteText;

// Heights are compared between foldNoteText calls and never with fixed pixel sizes, so the checks
// do not depend on the system font's metrics. Each "_data" function fills the rows for the test of
// the same name. The font and the width of 200 are shared by the folding tests, since heights can
// be compared only when both are the same.
class NoteTextTest : public QObject
{
    Q_OBJECT

private:
    const QFont m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const qreal m_width = 200;

private slots:
    void timeReadsMinutesAndSeconds_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << "00:00";
        QTest::newRow("under a minute") << 59 << "00:59";
        QTest::newRow("mixed") << 125 << "02:05";
        // Minutes do not roll over into hours: 3600 seconds read 60:00, and from 6000 on the
        // minutes take a third digit.
        QTest::newRow("an hour") << 3600 << "60:00";
        QTest::newRow("three digits") << 6000 << "100:00";
    }
    void timeReadsMinutesAndSeconds()
    {
        QFETCH(int, seconds);
        QTEST(qcorvane::noteTimeText(seconds), "text");
    }

    void paragraphsFoldAfterTheThird_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::addColumn<bool>("foldable");
        QTest::addColumn<int>("linesShown");
        QTest::newRow("three lines") << "a\nb\nc"
                                     << "a\nb\nc" << false << 3;
        QTest::newRow("four lines") << "a\nb\nc\nd"
                                    << "a\nb\nc..." << true << 3;
        // Empty text still takes the height of one line.
        QTest::newRow("empty") << ""
                               << "" << false << 1;
    }
    void paragraphsFoldAfterTheThird()
    {
        QFETCH(QString, text);
        QFETCH(bool, foldable);
        const auto folded = foldNoteText(text, m_font, m_width, true);
        QTEST(folded.shown, "folded");
        QCOMPARE(folded.foldable, foldable);
        const auto unfolded = foldNoteText(text, m_font, m_width, false);
        QCOMPARE(unfolded.shown, text);
        QCOMPARE(unfolded.foldable, foldable);
        QFETCH(int, linesShown);
        // For linesShown 3 this builds "x\nx\nx", whose unfolded height is what the folded text
        // must have.
        const QString lines = QVector<QString>(linesShown, "x").toList().join('\n');
        QCOMPARE(folded.height, foldNoteText(lines, m_font, m_width, false).height);
        QCOMPARE(unfolded.height > folded.height, foldable);
    }

    void wrappedThirdLineEndsInAnEllipsisThatFits()
    {
        // The text has no line break, so only wrapping at the width can make it foldable.
        const QString text = QString("many words in one long paragraph ").repeated(12);
        const auto folded = foldNoteText(text, m_font, m_width, true);
        QVERIFY(folded.foldable);
        QVERIFY(folded.shown.endsWith("..."));
        const QString kept = folded.shown.chopped(3);
        QVERIFY(text.startsWith(kept));
        // "..." took the place of the third line's last characters: the result fits three lines.
        QVERIFY(!foldNoteText(folded.shown, m_font, m_width, true).foldable);
        QCOMPARE(folded.height, foldNoteText("a\nb\nc", m_font, m_width, false).height);
    }
};

QTEST_MAIN(NoteTextTest)
#include "tst_notetext.moc"

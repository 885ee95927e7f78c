// The library's small helpers: URL normalisation, style sheets, the mask colour and size texts.
#include "utility.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;

class LessonUtilityTest : public QObject
{
    Q_OBJECT

private slots:
    void formatUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("clean") << "https://h/v1/a?b=c"
                               << "https://h/v1/a?b=c";
        QTest::newRow("host and path") << "https://h//v1//a"
                                       << "https://h/v1/a";
        // Each pair of slashes is replaced in a single pass, so three become two, not one. The
        // pair after the scheme is left alone.
        QTest::newRow("triple") << "http://h///a"
                                << "http://h//a";
        QTest::newRow("no scheme separator") << "a/b/c"
                                             << "a/b/c";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, formatted);
        QCOMPARE(utility::formatUrl(url), formatted);
    }

    void backgroundColor_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("colour");
        // The alpha is a fraction of 1 in the style and a byte in the colour: 0.2 * 255 = 51.
        QTest::newRow("rgba") << "background-color:rgba(129,116,38,0.2);"
                              << QColor(129, 116, 38, 51);
        QTest::newRow("alpha 0") << "background-color:rgba(129,116,38,0);"
                                 << QColor(129, 116, 38, 0);
        // Without a fourth number the colour is opaque.
        QTest::newRow("three numbers") << "x{background-color:rgb(1,2,3);}" << QColor(1, 2, 3, 255);
        QTest::newRow("none") << "color:red;" << QColor(0, 0, 0, 0);
        // The closing semicolon is required; without it the result is fully transparent, as when
        // no background is given.
        QTest::newRow("no semicolon") << "background-color:rgba(1,2,3,1)" << QColor(0, 0, 0, 0);
        QTest::newRow("two numbers") << "background-color:rgb(1,2);" << QColor(0, 0, 0, 0);
        // Each value is clamped to its range: 300 becomes 255, -4 becomes 0, and an alpha of 7
        // becomes 1, which is 255.
        QTest::newRow("out of range")
            << "background-color:rgba(300,-4,3,7);" << QColor(255, 0, 3, 255);
    }
    void backgroundColor()
    {
        QFETCH(QString, style);
        QFETCH(QColor, colour);
        // Compares the packed 8-bit channels; QColor's own comparison also looks at the colour's
        // spec and its finer stored values.
        QCOMPARE(utility::getBackgroundColor(style).rgba(), colour.rgba());
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("one and a half") << qint64(1536) << qint64(1024) << "1.5KB";
        QTest::newRow("zero") << qint64(0) << qint64(1024) << "0.0KB";
        // 1075 / 1024 is about 1.0498, just below the step to 1.1.
        QTest::newRow("rounds to one decimal") << qint64(1075) << qint64(1024) << "1.0KB";
        // A unit of 0 gives zero instead of a division by it.
        QTest::newRow("unit 0") << qint64(10) << qint64(0) << "0.0KB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, unit);
        QFETCH(QString, text);
        QCOMPARE(utility::sizeText(bytes, unit, "KB"), text);
    }

    void styleSheetsOfAFolder()
    {
        QTemporaryDir dir;
        // The explicit length 3 keeps the NUL byte and the "G" behind it in the file.
        const QList<QPair<QString, QByteArray>> files {
            { "b.qss", "B" },     { "a.qss", "A" },    { "c_win.qss", "WIN" },
            { "d.QSS", "UPPER" }, { "e.txt", "TEXT" }, { "f.qss", QByteArray("F\0G", 3) },
        };
        for (const auto &file : files) {
            QFile out(dir.filePath(file.first));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.second);
        }
        QVERIFY(QDir(dir.path()).mkdir("sub.qss"));
        // Sheets are joined by name, not in the order written. The "_win" sheet, the upper-case
        // suffix, the text file and the folder "sub.qss" are left out, and "f.qss" counts only up
        // to its NUL byte.
        QCOMPARE(utility::getStyleSheet(dir.path()), QString("ABF"));
        QCOMPARE(utility::getStyleSheet(dir.filePath("missing")), QString());
    }
};

QTEST_GUILESS_MAIN(LessonUtilityTest)
#include "tst_lessonutility.moc"

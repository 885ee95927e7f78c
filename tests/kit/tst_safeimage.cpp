/*
 * Checks size arithmetic on plain numbers, and reading and reducing on real pictures written to
 * one temporary directory. Tests with rows take their values from the method of the same name
 * ending in _data. The image() helper writes a file at its first request and afterwards returns
 * the one already there, so a name has to stand for one size and format throughout the run. The
 * decode limit is static state, so the test that lowers it also puts the default back.
 */
#include "safeimage.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

// Safe images: fitted sizes, what is loaded whole and what reduced, and what is refused.
class SafeImageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fittedSizes_data();
    void fittedSizes();
    void limits_data();
    void limits();
    void decodes_data();
    void decodes();
    void contentNotName();
    void oversizeWholeDecodeRefused();
    void scaleDownReusesAnyFile();

private:
    QString image(const QString &name, const QSize &size, const char *format);
    QTemporaryDir m_dir;
};

void SafeImageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString SafeImageTest::image(const QString &name, const QSize &size, const char *format)
{
    const QString path = m_dir.filePath(name);
    // A name already on disk is returned as it is, with size and format ignored.
    if (!QFile::exists(path)) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QImageWriter writer(path, format);
        writer.write(picture);
    }
    return path;
}

void SafeImageTest::fittedSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");
    // A default QSize() box gives 3840 by 2160 here, and fractions are cut off: 2160 * 3840 / 3841
    // is 2159.4, so the height is 2159.
    QTest::newRow("one past 4k") << QSize(3841, 2160) << QSize() << QSize(3840, 2159);
    QTest::newRow("wide") << QSize(6000, 1000) << QSize() << QSize(3840, 640);
    QTest::newRow("tall") << QSize(1000, 6000) << QSize() << QSize(360, 2160);
    // A box with a zero side also falls back to 3840 by 2160, and a small picture grows to fill
    // it: the smaller of 38.4 and 43.2 is the factor, so 100 by 50 becomes 3840 by 1920.
    QTest::newRow("enlarged") << QSize(100, 50) << QSize(0, 10) << QSize(3840, 1920);
    QTest::newRow("tie takes the height") << QSize(200, 100) << QSize(100, 50) << QSize(100, 50);
    QTest::newRow("into 1024") << QSize(1100, 1000) << QSize(1024, 1024) << QSize(1024, 930);
    QTest::newRow("no width") << QSize(0, 50) << QSize() << QSize(0, 50);
}

void SafeImageTest::fittedSizes()
{
    QFETCH(QSize, size);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QCOMPARE(SafeImage::toSafeSize(size, box), fitted);
}

void SafeImageTest::limits_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("chat");
    QTest::addColumn<bool>("clipboard");
    QTest::newRow("4k") << QSize(3840, 2160) << false << true << true;
    QTest::newRow("one past 4k") << QSize(3841, 2160) << true << true << true;
    QTest::newRow("1024 square") << QSize(1024, 1024) << false << false << false;
    // 2049 * 2048 is 4,196,352 pixels, just 2048 more than a 2048 square: large for chat and
    // clipboard, yet far below the 8,294,400 of 4k.
    QTest::newRow("2049 by 2048") << QSize(2049, 2048) << false << true << true;
    // The product is 2,500,000,000, which a signed 32-bit int cannot hold.
    QTest::newRow("past 2^31") << QSize(50000, 50000) << true << true << true;
    QTest::newRow("invalid") << QSize(-1, -1) << false << false << false;
}

void SafeImageTest::limits()
{
    QFETCH(QSize, size);
    QFETCH(bool, large);
    QFETCH(bool, chat);
    QFETCH(bool, clipboard);
    QCOMPARE(SafeImage::isLargeSize(size), large);
    QCOMPARE(SafeImage::isLargeSizeInChatMsg(size), chat);
    QCOMPARE(SafeImage::isLargeSizeForClipboard(size), clipboard);
}

void SafeImageTest::decodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("pixmap");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("4k whole") << "4k.png" << QSize(3840, 2160) << QByteArray("png") << false
                              << QSize() << QSize(3840, 2160);
    QTest::newRow("past 4k reduced") << "past4k.jpg" << QSize(3841, 2160) << QByteArray("jpeg")
                                     << false << QSize() << QSize(3840, 2159);
    QTest::newRow("image ignores a small box")
        << "2000.png" << QSize(2000, 2000) << QByteArray("png") << false << QSize(100, 100)
        << QSize(2000, 2000);
    // For a pixmap the pixel counts decide, not the sides: 2000 * 400 is 800,000, under the
    // 1,048,576 of the box, so the picture stays 2000 wide.
    QTest::newRow("pixmap, fewer pixels than the box")
        << "wide.png" << QSize(2000, 400) << QByteArray("png") << true << QSize(1024, 1024)
        << QSize(2000, 400);
    // 1,100,000 pixels exceed 1,048,576, so the picture is fitted: 1000 * 1024 / 1100 is 930.9,
    // cut to 930.
    QTest::newRow("pixmap, more pixels than the box")
        << "big.png" << QSize(1100, 1000) << QByteArray("png") << true << QSize(1024, 1024)
        << QSize(1024, 930);
}

void SafeImageTest::decodes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(bool, pixmap);
    QFETCH(QSize, maxSize);
    QFETCH(QSize, decoded);
    const QString path = image(name, size, format.constData());
    QCOMPARE(SafeImage::getImageSize(path), size);
    const QSize got = pixmap ? SafeImage::getSafePixmap(path, maxSize).size()
                             : SafeImage::getSafeImage(path, maxSize).size();
    QCOMPARE(got, decoded);
}

// A PNG named ".jpg" is sized, decoded at the header's size and reduced by its content.
void SafeImageTest::contentNotName()
{
    const QString path = m_dir.filePath(QStringLiteral("header.jpg"));
    QVERIFY(QFile::copy(image("header.png", QSize(3841, 2160), "png"), path));
    QCOMPARE(SafeImage::getImageFormat(path), QStringLiteral("png"));
    QCOMPARE(SafeImage::getImageSize(path), QSize(3841, 2160));
    QCOMPARE(SafeImage::getSafeSizeImage(path, QSize(3841, 2160), QSize(200, 200)).size(),
             QSize(200, 112));
    QCOMPARE(SafeImage::getSafeImage(path, QSize()).size(), QSize(3840, 2159));
    const QString scaled = m_dir.filePath(QStringLiteral("header-scaled.png"));
    QCOMPARE(SafeImage::getImagePath(path, scaled), scaled);
    QCOMPARE(QImage(scaled).size(), QSize(3840, 2159));
    QVERIFY(SafeImage::isSupportedType(path));
    QVERIFY(!SafeImage::isAnimateImage(path));
}

void SafeImageTest::oversizeWholeDecodeRefused()
{
    // 36 million pixels in a few kilobytes: one bit each, all alike.
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    QImage huge(6000, 6000, QImage::Format_Mono);
    huge.fill(0);
    QVERIFY(huge.save(path, "PNG"));
    huge = QImage();
    // Reading the size works even here; decoding fails below because 36,000,000 pixels are over
    // the default limit of 33,177,600.
    QCOMPARE(SafeImage::getImageSize(path), QSize(6000, 6000));
    QVERIFY(SafeImage::getSafeImage(path, QSize()).isNull());
    QVERIFY(SafeImage::getSafePixmap(path, QSize()).isNull());
    QVERIFY(SafeImage::scaleDown(path, QSize(6000, 6000), m_dir.filePath("huge-s.png")).isEmpty());

    // The limit is a setting: below it, a real PNG past 4k decodes (whole, then reduced).
    const QString real = image("real.png", QSize(4000, 2400), "png");
    // 4000 * 2400 is 9,600,000 pixels, so a limit of 9,000,000 refuses this picture.
    SafeImage::setWholeDecodeLimit(9000000);
    QVERIFY(SafeImage::getSafeImage(real, QSize()).isNull());
    // Zero brings back the default. Without this call the low limit would stay in force for later
    // decodes, as it belongs to no single object.
    SafeImage::setWholeDecodeLimit(0);
    QCOMPARE(SafeImage::wholeDecodeLimit(), 33177600);
    // The height sets the factor, 2160 / 2400, so the width is 4000 * 0.9 = 3600.
    QCOMPARE(SafeImage::getSafeImage(real, QSize()).size(), QSize(3600, 2160));
}

void SafeImageTest::scaleDownReusesAnyFile()
{
    const QString taken = m_dir.filePath(QStringLiteral("taken.png"));
    QFile file(taken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    // A file already at the target path is returned without a look at what it holds, so the caller
    // gets the path of a text file.
    QCOMPARE(SafeImage::scaleDown(image("any.png", QSize(10, 10), "png"), QSize(10, 10), taken),
             taken);
    QCOMPARE(SafeImage::getImageSize(taken), QSize(-1, -1));
    // With a free target the source has to be decoded, and text cannot be, so the result is empty.
    QVERIFY(SafeImage::scaleDown(taken, QSize(10, 10), m_dir.filePath("other.png")).isEmpty());
}

QTEST_MAIN(SafeImageTest)
#include "tst_safeimage.moc"

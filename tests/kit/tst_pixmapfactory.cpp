/*
 * Checks how PixmapFactory scales, crops and shapes pictures, and how CommonRoundHeader keeps the
 * picture it made from a file. Sizes and crop rectangles are compared as plain numbers, shapes by
 * reading single pixels of the result. The header is painted with grab(), without being shown, and
 * its picture is read after each paint. Files are written to temporary folders that vanish with
 * the test.
 */
#include "commonroundheader.h"
#include "pixmapfactory.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A new QPixmap holds undefined pixels, so it is filled before use.
QPixmap filled(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

// The pixmap factory's sizes, shapes and crops, and the round header over it.
class PixmapFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void crops_data();
    void crops();
    void shapes();
    void fileLoadsAtASafeSize();
    void roundHeader();
};

void PixmapFactoryTest::sizes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("ratio 2") << 1 << QSize(10, 10) << QSize(40, 40) << 2.0 << QSize(80, 80);
    QTest::newRow("ratio 1.5 truncates")
        << 2 << QSize(10, 10) << QSize(33, 33) << 1.5 << QSize(49, 49);
    QTest::newRow("no shape") << 0 << QSize(10, 10) << QSize(40, 40) << 1.0 << QSize();
    QTest::newRow("null source") << 1 << QSize() << QSize(40, 40) << 1.0 << QSize();
    QTest::newRow("empty target") << 3 << QSize(10, 10) << QSize(0, 0) << 1.0 << QSize();
}

void PixmapFactoryTest::sizes()
{
    QFETCH(int, type);
    QFETCH(QSize, source);
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    // An empty source size becomes a null pixmap here, so the factory is also asked to work from
    // nothing.
    const QPixmap made = PixmapFactory::instance()->createDpiPixmap(
        source.isEmpty() ? QPixmap() : filled(source, Qt::blue), PixmapFactory::PixmapType(type),
        size, ratio, 4, 4, false);
    QCOMPARE(made.isNull(), pixels.isEmpty());
    if (!made.isNull()) {
        QCOMPARE(made.size(), pixels);
        // The ratio is stored in the picture, so painters draw it at its logical size: 80 pixels
        // at ratio 2 cover 40.
        QCOMPARE(made.devicePixelRatioF(), ratio);
    }
}

// With the aspect kept, the source is scaled until it covers the target and is then centred; what
// sticks out is cropped. For 200 x 100 into 50 x 50 the scale is the larger of 0.25 and 0.5,
// giving 100 x 50 at x = (50 - 100) / 2 = -25.
void PixmapFactoryTest::crops_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("wide into a square")
        << QSize(200, 100) << QSize(50, 50) << true << QRect(-25, 0, 100, 50);
    // The scale is 0.6, giving 60 x 180, and y = (60 - 180) / 2 = -60.
    QTest::newRow("tall into a square")
        << QSize(100, 300) << QSize(60, 60) << true << QRect(0, -60, 60, 180);
    QTest::newRow("same proportion")
        << QSize(20, 10) << QSize(40, 20) << true << QRect(0, 0, 40, 20);
    // Without the aspect the source fills exactly the target and nothing is cropped.
    QTest::newRow("stretched") << QSize(200, 100) << QSize(50, 50) << false << QRect(0, 0, 50, 50);
}

void PixmapFactoryTest::crops()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(bool, keepAspect);
    QFETCH(QRect, drawn);
    QCOMPARE(PixmapFactory::drawRect(source, target, keepAspect), drawn);
}

void PixmapFactoryTest::shapes()
{
    PixmapFactory *factory = PixmapFactory::instance();
    // The middle of a wide source fills the circle: red left, green middle, blue right.
    QImage bands(300, 100, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x) {
        const QColor colour = x < 100 ? Qt::red : x < 200 ? Qt::green : Qt::blue;
        for (int y = 0; y < 100; ++y)
            bands.setPixelColor(x, y, colour);
    }
    const QImage circle
        = factory->createDpiRoundPixmapSyn(QPixmap::fromImage(bands), QSize(50, 50), true, 1)
              .toImage();
    // The 300 x 100 source becomes 150 x 50 and starts at x = -50, so the green band covers 0 to
    // 50, the whole target. Red or blue at one of these points would mean a wrong scale or offset.
    QCOMPARE(circle.pixelColor(25, 25), QColor(Qt::green));
    QCOMPARE(circle.pixelColor(12, 25), QColor(Qt::green));
    QCOMPARE(circle.pixelColor(38, 25), QColor(Qt::green));
    // The corner lies outside the circle and must stay transparent.
    QCOMPARE(circle.pixelColor(0, 0).alpha(), 0);

    const QPixmap source = filled(QSize(30, 30), Qt::magenta);
    const QImage rect = factory->createDpiRectPixmapSyn(source, QSize(30, 30), false, 1).toImage();
    const QImage roundRect0
        = factory->createDpiRoundRectPixmapSyn(source, QSize(30, 30), 0, 0, false, 1).toImage();
    const QImage roundRect
        = factory->createDpiRoundRectPixmapSyn(source, QSize(30, 30), 8, 8, false, 1).toImage();
    // With radii of 0 the rounded shape must equal the plain one in every pixel.
    QCOMPARE(roundRect0, rect);
    QCOMPARE(rect.pixelColor(0, 0), QColor(Qt::magenta));
    // Radii of 8 cut the corner away, while the middle of the top edge stays filled.
    QCOMPARE(roundRect.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(roundRect.pixelColor(15, 0), QColor(Qt::magenta));
}

void PixmapFactoryTest::fileLoadsAtASafeSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(1100, 1000, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(path));
    // The width is brought down to 1024 and the height follows: 1000 * 1024 / 1100 = 930.9, cut to
    // 930.
    QCOMPARE(PixmapFactory::instance()->createFromFilePathSyn(path).size(), QSize(1024, 930));
}

void PixmapFactoryTest::roundHeader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("avatar.png"));
    // Writes to the same path each time, so the file's content can change while its name stays the
    // same.
    const auto write = [&path](const QColor &colour) {
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(path);
    };
    QVERIFY(write(Qt::red));
    CommonRoundHeader header;
    header.resize(40, 40);
    QSignalSpy clicked(&header, &CommonRoundHeader::clicked);
    header.setHeadImage(dir.filePath(QStringLiteral("missing.png")));
    // grab() paints the header at once, and its picture is looked at only after that. A missing
    // file leaves it null.
    header.grab();
    QVERIFY(header.roundPixmap().isNull());

    header.setHeadImage(path);
    header.grab();
    QCOMPARE(header.roundPixmap().toImage().pixelColor(20, 20), QColor(Qt::red));
    QVERIFY(write(Qt::green));
    header.setHeadImage(path);
    header.grab();
    // The file is green by now, but setting the same path again keeps the picture already made.
    QCOMPARE(header.roundPixmap().toImage().pixelColor(20, 20), QColor(Qt::red));
    header.resize(60, 60);
    header.grab();
    // Resizing does not remake the picture either: it stays 40 wide in a header of 60.
    QCOMPARE(header.roundPixmap().width(), 40);
    // The second argument forces a fresh load, which picks up both the new colour and the new
    // size.
    header.setHeadImage(path, true);
    header.grab();
    QCOMPARE(header.roundPixmap().toImage().pixelColor(30, 30), QColor(Qt::green));
    QCOMPARE(header.roundPixmap().width(), 60);

    QTest::mouseClick(&header, Qt::RightButton);
    QTest::mouseClick(&header, Qt::LeftButton);
    // Both the right and the left button count as a click.
    QCOMPARE(clicked.count(), 2);
}

QTEST_MAIN(PixmapFactoryTest)
#include "tst_pixmapfactory.moc"

#include "stagefixture.h"

#include "../facade/settingsfile.h"

#include "stage/effectcomponentmanager.h"
#include "stage/imagecontentitem.h"
#include "stage/shownpicture.h"
#include "stage/textelementitem.h"

#include "model/element.h"
#include "model/triggerlist.h"
#include "parser/parsedcourseware.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QTextEdit>
#include <QtEndian>
#include <QtTest>

#include <charconv>
#include <string>

using namespace kivqplayer;

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return length + body + crc;
}

// A one-bit grey PNG that declares the size in its header and holds a few rows: a bomb of a
// few hundred bytes that a decoder without a budget takes gigabytes for.
QByteArray pngDeclaring(const QSize &size)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 1;
    const QByteArray rows(4 * (1 + (size.width() + 7) / 8), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", qCompress(rows).mid(4)) + pngChunk("IEND", QByteArray());
}

QByteArray pngOf(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// What a page that opens "within a few seconds" may take; the sanitizer build runs it some ten
// times slower.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KIV_ADDRESS_SANITIZER)
constexpr qint64 kOpenMs = 60000;
#else
constexpr qint64 kOpenMs = 10000;
#endif

// What a hostile page may make the player hold, in the sanitizer build too.
constexpr qint64 kPeakResidentBytes = 1500000000;

// Starts the process's peak resident size afresh from what it holds now, so that the pages of
// earlier cases do not count; false where the system cannot.
bool resetPeakResident()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// The process's peak resident size since the last reset, or 0 when it cannot be read.
qint64 peakResidentBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A file of /proc has no size: it is read whole.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

// Pages made to exhaust the stage: each opens, within its bounds, with the player alive.
class HostilePagesTest : public QObject
{
    Q_OBJECT

private slots:
    // First: it checks the process's peak resident size, and every case leaves some of the
    // memory its page took with the allocator.
    void manyTriggersOpen();
    void pictureBudget_data();
    void pictureBudget();
    void decodeSize_data();
    void decodeSize();
    void manyElementsOpen();
    void longTextIsCut_data();
    void longTextIsCut();
};

void HostilePagesTest::pictureBudget_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("shown");

    QTest::newRow("30000 by 30000 in a few bytes")
        << pngDeclaring(QSize(30000, 30000)) << QByteArray() << false;
    QTest::newRow("above the budget the deployment set")
        << pngOf(QSize(100, 60)) << QByteArray("[limits]\npicturePixels=5999\n") << false;
    QTest::newRow("at the budget")
        << pngOf(QSize(100, 60)) << QByteArray("[limits]\npicturePixels=6000\n") << true;
}

void HostilePagesTest::pictureBudget()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, settings);
    QFETCH(bool, shown);
    SettingsFile deployment;
    deployment.write(settings);
    StagePage stage(layerWith(QStringLiteral(
        "<image id=\"1\" res=\"pic\"><style alpha=\"100\" width=\"60\" height=\"40\"/></image>")));
    stage.writeFile(QStringLiteral("pic.png"), file);
    stage.show();
    auto *content = dynamic_cast<ImageContentItem *>(stage.item(1)->currentContentItem());
    QVERIFY(content);
    QCOMPARE(content->hasImage(), shown);
    QVERIFY(content->pixmapItem()->isVisible());
    // The error picture is smaller than the element.
    QCOMPARE(content->pixmapItem()->pixmap().size() == QSize(60, 40), shown);
}

void HostilePagesTest::decodeSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("decoded");

    QTest::newRow("shown smaller") << QSize(30000, 20000) << QSize(2, 1) << QSize(2, 1);
    QTest::newRow("shown larger") << QSize(20, 10) << QSize(200, 100) << QSize(20, 10);
    QTest::newRow("stretched one way") << QSize(4000, 10) << QSize(100, 100) << QSize(100, 10);
    QTest::newRow("no shown size") << QSize(800, 600) << QSize() << QSize(800, 600);
}

void HostilePagesTest::decodeSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);
    QCOMPARE(shownpicture::decodeSize(source, shown), decoded);
}

void HostilePagesTest::manyElementsOpen()
{
    constexpr int kRectangles = 100000;
    QString elements;
    elements.reserve(kRectangles * 80);
    for (int id = 1; id <= kRectangles; ++id)
        elements += QStringLiteral("<rect id=\"%1\"><style alpha=\"100\" width=\"2\" "
                                   "height=\"2\"/></rect>")
                        .arg(id);
    QElapsedTimer clock;
    clock.start();
    StagePage stage(layerWith(elements));
    stage.show();
    // The effect engine finds the item of every element when it brings the page to a time.
    EffectComponentManager engine(&stage.scene);
    engine.setPage(stage.page());
    engine.seek(0);
    QVERIFY(stage.item(kRectangles));
    // The scene polishes and indexes its new items from the event loop, as in the player.
    QCoreApplication::processEvents();
    QVERIFY2(clock.elapsed() < kOpenMs, qPrintable(QString::number(clock.elapsed())));
}

void HostilePagesTest::manyTriggersOpen()
{
    constexpr int kTriggers = 1000000;
    const bool peakKnown = resetPeakResident();
    // The text is made in place, once, as the bytes the loader parses, with room to spare:
    // copies of its 50 MB, or a piece freed per trigger, would hide what the reader takes.
    const QString around = coursewareXml(
        stageResources()
        + onePageStory(layerWith(QStringLiteral("<rect id=\"1\"><style alpha=\"100\" width=\"2\" "
                                                "height=\"2\"/><triggers>@</triggers></rect>"))));
    const int at = around.indexOf(QLatin1Char('@'));
    const QByteArray head = around.left(at).toUtf8();
    const QByteArray tail = around.mid(at + 1).toUtf8();
    std::string text;
    text.reserve(std::size_t(head.size() + tail.size()) + std::size_t(kTriggers) * 48);
    text.append(head.constData(), std::size_t(head.size()));
    for (int id = 1; id <= kTriggers; ++id) {
        char digits[12];
        char *end = std::to_chars(digits, digits + sizeof digits, id).ptr;
        text.append("<trigger id=\"")
            .append(digits, std::size_t(end - digits))
            .append("\"><clickCondition/></trigger>");
    }
    text.append(tail.constData(), std::size_t(tail.size()));
    StagePage stage { QString() };
    QElapsedTimer clock;
    clock.start();
    // Parsed once and built from the parse, as the loader does.
    kivparser::ParsedCourseware parsed;
    QVERIFY(parsed.Parse(std::move(text)));
    stage.lesson.courseware.load(parsed);
    parsed.Clear();
    stage.show();
    QCOMPARE(stage.element(1)->coreElement->GetTriggerList().GetCount(), kTriggers);
    QVERIFY2(clock.elapsed() < kOpenMs, qPrintable(QString::number(clock.elapsed())));
    if (!peakKnown)
        QSKIP("the system keeps no peak resident size");
    const qint64 peak = peakResidentBytes();
    QVERIFY2(peak > 0 && peak < kPeakResidentBytes, qPrintable(QString::number(peak)));
}

void HostilePagesTest::longTextIsCut_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("shown");

    QTest::newRow("10 MB against the default bound") << 10 * 1024 * 1024 << QByteArray() << -1;
    QTest::newRow("over a bound the deployment set")
        << 5000 << QByteArray("[limits]\ntextChars=1000\n") << 1000;
    QTest::newRow("at the bound") << 1000 << QByteArray("[limits]\ntextChars=1000\n") << 1000;
}

void HostilePagesTest::longTextIsCut()
{
    QFETCH(int, length);
    QFETCH(QByteArray, settings);
    QFETCH(int, shown);
    SettingsFile deployment;
    deployment.write(settings);
    const QString text = QString(length, QLatin1Char('a'));
    QElapsedTimer clock;
    clock.start();
    StagePage stage(layerWith(QStringLiteral("<text id=\"1\"><style alpha=\"100\" width=\"300\" "
                                             "height=\"60\"/><content><![CDATA[%1]]></content>"
                                             "</text>")
                                  .arg(text)));
    stage.show();
    auto *item = dynamic_cast<TextElementItem *>(stage.item(1));
    QVERIFY(item && item->edit());
    const int kept = item->edit()->toPlainText().count(QLatin1Char('a'));
    if (shown < 0)
        QVERIFY(kept > 0 && kept < length);
    else
        QCOMPARE(kept, shown);
    QVERIFY2(clock.elapsed() < kOpenMs, qPrintable(QString::number(clock.elapsed())));
}

QTEST_MAIN(HostilePagesTest)
#include "tst_hostilepages.moc"

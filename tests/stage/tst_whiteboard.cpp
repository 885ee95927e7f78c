/*
 * Shows lesson pages with a recorded whiteboard and compares its stroke items with expected
 * values: visibility over time, order, brush pieces, fitting to the page and painted pixels. A
 * stage is built from page text and a recording is written next to it as wb.json; show() has to
 * follow before the board or its items are read, and tick() then moves the page to a time. Laser
 * dots and partly hidden texts are tested on the same kind of page. The last case paints one stage
 * repeatedly and compares each picture with the nodes drawn one by one onto a page without the
 * board.
 */
#include "stagefixture.h"

#include "stage/catmullrom.h"
#include "stage/layeritem.h"
#include "stage/textelementitem.h"
#include "stage/whiteboardbaseitem.h"
#include "stage/whiteboardbrushitem.h"
#include "stage/whiteboardcontaineritem.h"
#include "stage/whiteboardlaseritem.h"

#include "runtime/effectlist.h"

#include "model/lasermanager.h"
#include "model/whitedata.h"

#include "logstream.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace kivqplayer;

namespace {

// The id is the one board() looks up, and the res name matches the wb.json that the stages write;
// change them together.
const char kBoard[] = "<whiteboard id=\"50\" res=\"wb\"><style/></whiteboard>";

// A recording of the nodes, each a JSON object without its braces.
QByteArray recording(const QStringList &nodes)
{
    // The first node gets no comma before it, so an empty list still gives valid JSON with an
    // empty array.
    QByteArray text = "{\"whiteBoardPen\":[";
    for (int i = 0; i < nodes.size(); ++i)
        text += (i ? ",{" : "{") + nodes.at(i).toUtf8() + "}";
    return text + "]}";
}

// A page with a whiteboard and, after it, what the case puts beside it.
struct BoardStage : StagePage
{
    // The extra elements go into the same layer, after the whiteboard. With no nodes no wb.json is
    // written at all, which is how a case gets a board without a recording.
    BoardStage(const QStringList &nodes, const QString &more = QString(), int width = 1280,
               int height = 720)
        : StagePage(layerWith(QLatin1String(kBoard) + more), width, height)
    {
        if (!nodes.isEmpty())
            writeFile(QStringLiteral("wb.json"), recording(nodes));
    }

    // The cast is unchecked, so element 50 has to be the whiteboard.
    WhiteBoardContainerItem *board() const
    {
        return static_cast<WhiteBoardContainerItem *>(item(50));
    }
};

QString node(int kind, const QString &drawTime, const QString &more = QString())
{
    // The extra members come without a leading comma; it is added here when there are any. The
    // last two values go in through one arg() call, so a percent sign in the extra text is not
    // taken for a placeholder.
    return QStringLiteral("\"type\":%1,\"drawtime\":\"%2\"%3")
        .arg(kind)
        .arg(drawTime, more.isEmpty() ? QString() : "," + more);
}

// A page-wide picture that the canvas is fitted to.
const char kSlide[] = "<image id=\"60\" res=\"pic\"><style alpha=\"100\" x=\"0\" y=\"0\" "
                      "width=\"1280\" height=\"720\"/></image>";

// One node of each kind, drawn over one another, shown from 1 s to 7 s; the rectangle is
// erased at 6 s.
QStringList everyKind()
{
    // The draw times rise, so the items keep this order on the board. The rectangle has to stay
    // third, because the refit in keptPictureLooksAsDrawn() picks it by index 2. Neighbouring
    // shapes cross each other, so that a wrong stacking would show in the pixels.
    return { node(2, "0:01.000",
                  "\"color\":\"#2040c0\",\"brushsize\":4,\"points\":\"20,20|60,40|100,30|140,80\","
                  "\"pressures\":\"0.5|1|0.8\""),
             node(3, "0:02.000", "\"color\":\"#c03030\",\"pen\":3,\"points\":\"30,60|300,260\""),
             node(4, "0:03.000",
                  "\"color\":\"#208020\",\"pen\":2,\"erasetime\":\"0:06.000\","
                  "\"points\":\"100,100|250,220\""),
             node(5, "0:04.000", "\"color\":\"#8020a0\",\"pen\":2,\"points\":\"200,150|400,300\""),
             node(6, "0:05.000",
                  "\"color\":\"#000000\",\"pen\":1,\"font\":20,\"text\":\"Hi there\","
                  "\"points\":\"220,160|500,220\""),
             node(2, "0:07.000",
                  "\"color\":\"#e08000\",\"pen\":5,\"points\":\"380,200|500,420|600,350\"") };
}

// One paint of the page: at a time, on a device of a scale and a pixel ratio, with a margin
// beyond the page; first the rectangle's pen refitted to a display ratio, unless it is 0.
struct Frame
{
    qint64 time;
    double scale;
    qreal pixelRatio;
    int margin;
    // The default lets a row give four values and leave the pens alone.
    double refit = 0;
};

QImage blankCanvas(const Frame &frame)
{
    // Scale 0.75 gives 960 by 540, and a margin of 64 at scale 1 gives 1344 by 784, in logical
    // units.
    const QSize logical(qRound(1280 * frame.scale) + frame.margin,
                        qRound(720 * frame.scale) + frame.margin);
    // A pixel ratio of 2 turns 1280 by 720 into 2560 by 1440 pixels. Setting the ratio on the
    // image keeps the painter's coordinates logical, so renderPage() needs no case for it.
    QImage canvas(logical * frame.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(frame.pixelRatio);
    // A new image holds undefined pixels. The white fill makes the margin, which no page covers,
    // equal in both pictures that are compared.
    canvas.fill(Qt::white);
    return canvas;
}

void renderPage(QGraphicsScene &scene, QImage &canvas, const Frame &frame)
{
    QPainter painter(&canvas);
    // The target leaves out the margin, so the page keeps its size on a larger canvas. At scale
    // 1.5 the page's 1280 by 720 land on 1920 by 1080.
    scene.render(&painter, QRectF(0, 0, 1280 * frame.scale, 720 * frame.scale),
                 QRectF(0, 0, 1280, 720));
}

// The largest difference of a colour channel, and where it is.
QPair<int, QPoint> largestDifference(const QImage &one, const QImage &other)
{
    // Both images need the same size and 32-bit pixels, as blankCanvas() makes them for one frame:
    // the second is read with the bounds of the first. Equal images give 0 at (0, 0).
    QPair<int, QPoint> largest { 0, QPoint() };
    for (int y = 0; y < one.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x) {
            // The channels are compared as stored, premultiplied, and the largest of the four
            // differences counts for the pixel.
            const int difference
                = qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                       qMax(qAbs(qBlue(a[x]) - qBlue(b[x])), qAbs(qAlpha(a[x]) - qAlpha(b[x]))));
            // The strict comparison keeps the first of several equal maxima, in reading order.
            if (difference > largest.first)
                largest = { difference, QPoint(x, y) };
        }
    }
    return largest;
}

} // namespace

// The frames travel through a test data column as a QList<Frame>, which needs the element type
// known to the meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Frame)

class WhiteBoardTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the event type is registered before the
    // first page is shown.
    void initTestCase() { Event::registerMetaType(); }
    void timeWindows_data();
    void timeWindows();
    void itemsInDrawOrder();
    void missingRecordingAndUnknownKinds();
    void brushPieces_data();
    void brushPieces();
    void brushPiecesFollowThePoints();
    void curvePoints();
    void ratios_data();
    void ratios();
    void canvasRect_data();
    void canvasRect();
    void fit_data();
    void fit();
    void laserDot_data();
    void laserDot();
    void noLaserWithoutTrack();
    void partTexts_data();
    void partTexts();
    void keptPictureLooksAsDrawn_data();
    void keptPictureLooksAsDrawn();
};

// Both ends of a node's window belong to it, so the rows sit on either side of each: 1999 and 2000
// ms for the start, 5000 and 5001 ms for the end.
void WhiteBoardTest::timeWindows_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QList<bool>>("visible");

    // The first node shows from 2 s to 5 s, the second from 3 s on.
    QTest::newRow("before") << qint64(1999) << QList<bool> { false, false };
    QTest::newRow("drawn") << qint64(2000) << QList<bool> { true, false };
    QTest::newRow("both") << qint64(3000) << QList<bool> { true, true };
    QTest::newRow("at the erase time") << qint64(5000) << QList<bool> { true, true };
    QTest::newRow("erased") << qint64(5001) << QList<bool> { false, true };
    // A node without an erase time stays for good; ten minutes on, the second one still shows.
    QTest::newRow("much later") << qint64(600000) << QList<bool> { false, true };
}

void WhiteBoardTest::timeWindows()
{
    QFETCH(qint64, time);
    QFETCH(QList<bool>, visible);
    // The times are minutes, seconds and milliseconds: 0:02.000 is 2000 ms for tick().
    BoardStage stage({ node(3, "0:02.000", "\"erasetime\":\"0:05.000\",\"points\":\"1,1|9,9\""),
                       node(4, "0:03.000", "\"points\":\"1,1|9,9\"") });
    stage.show();
    const QList<WhiteBoardBaseItem *> &items = stage.board()->strokeItems();
    QCOMPARE(items.size(), 2);
    // The visibility is set by the tick, so the items are asked after it.
    stage.scene.tick(time);
    QList<bool> shown;
    for (WhiteBoardBaseItem *item : items)
        shown << item->isVisible();
    QCOMPARE(shown, visible);
}

// The items are sorted by draw time, and nodes of equal time keep their recorded order: "late"
// stays before "later", both at 4 s. The text serves as a label here, also on kinds other than 6.
void WhiteBoardTest::itemsInDrawOrder()
{
    BoardStage stage({ node(6, "0:04.000", "\"text\":\"late\""),
                       node(3, "0:01.000", "\"text\":\"first\""),
                       node(5, "0:04.000", "\"text\":\"later\"") });
    stage.show();
    QStringList order;
    for (WhiteBoardBaseItem *item : stage.board()->strokeItems())
        order << QString::fromStdString(item->node().text);
    QCOMPARE(order, QStringList({ "first", "late", "later" }));
    // The nodes are the board's, outside the scene: a paint walks none of them.
    for (WhiteBoardBaseItem *item : stage.board()->strokeItems())
        QVERIFY(!item->scene() && !item->parentItem());
    // The whiteboard lies above its layer, fully opaque.
    QCOMPARE(stage.board()->zValue(), 10000.0);
    // The whiteboard's style gives no alpha, and the board is opaque all the same.
    QCOMPARE(stage.board()->opacity(), 1.0);
}

void WhiteBoardTest::missingRecordingAndUnknownKinds()
{
    QStringList lines;
    // The handler keeps the lines of level 0, the level at which the unknown kind is reported.
    kivqbase::installLogHandler(kivqbase::LogHandler(
        [&lines](int level, const QString &line) {
            if (level == 0)
                lines << line;
        },
        this));
    // No nodes means no wb.json. The board still has to exist, without items and with the whole
    // page as its canvas.
    BoardStage missing({});
    missing.show();
    QVERIFY(missing.board());
    QVERIFY(missing.board()->strokeItems().isEmpty());
    QCOMPARE(missing.board()->boundingRect(), QRectF(0, 0, 1280, 720));

    // What the first stage logged is dropped, so the line looked for below comes from the second.
    lines.clear();
    BoardStage unknown({ node(9, "0:01.000"), node(3, "0:01.000") });
    unknown.show();
    // The node of kind 9 is left out and the one of kind 3, at the same time, is kept: one unknown
    // node does not cost the rest of the recording.
    QCOMPARE(unknown.board()->strokeItems().size(), 1);
    QVERIFY2(lines.contains(QStringLiteral("can not find white board type: 9")),
             qPrintable(lines.join('\n')));
    kivqbase::installLogHandler(kivqbase::LogHandler());
}

// A piece is as wide as brush size times pressure times canvas scale, where the scale is the
// canvas width over the recorded one, at most 2. This holds when there is one pressure fewer than
// points; the closing piece repeats the last width.
void WhiteBoardTest::brushPieces_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<double>("canvasWidth");
    QTest::addColumn<QList<double>>("widths");

    // Brush size 5, pen width 2; the recording's canvas is 100 wide.
    const QString threePoints = "\"points\":\"0,0|10,0|20,10\",\"canvaswidth\":100";
    // The scale is 100 / 100 = 1, so the widths are 5 * 0.5 = 2.5 and 5 * 1 = 5, then 5 again for
    // the closing piece.
    QTest::newRow("a pressure per segment")
        << threePoints + ",\"pressures\":\"0.5|1\"" << 100.0 << QList<double> { 2.5, 5, 5 };
    // 200 / 100 = 2 doubles each width of the row above.
    QTest::newRow("canvas twice as wide")
        << threePoints + ",\"pressures\":\"0.5|1\"" << 200.0 << QList<double> { 5, 10, 10 };
    // 350 / 100 would be 3.5; the cap makes it 2, hence the same widths as for a canvas of 200.
    QTest::newRow("scale capped at 2")
        << threePoints + ",\"pressures\":\"0.5|1\"" << 350.0 << QList<double> { 5, 10, 10 };
    // The page's fit scaled the pen by 960 / 630.
    QTest::newRow("a pressure too many: one plain line")
        << threePoints + ",\"pressures\":\"0.5|1|1\"" << 100.0 << QList<double> { 2 * 960.0 / 630 };
    // Without a recorded width there is nothing to divide by, so 350 changes nothing: 5 * 0.4 = 2
    // for the one segment and for the closing piece.
    QTest::newRow("no recorded canvas keeps the scale")
        << "\"points\":\"0,0|10,0\",\"pressures\":\"0.4\"" << 350.0 << QList<double> { 2, 2 };
    // The pressures do match here, none for one point, but there is no segment to draw.
    QTest::newRow("one point draws nothing")
        << "\"points\":\"3,3\",\"pressures\":\"\"" << 100.0 << QList<double>();
}

void WhiteBoardTest::brushPieces()
{
    QFETCH(QString, more);
    QFETCH(double, canvasWidth);
    QFETCH(QList<double>, widths);
    BoardStage stage({ node(2, "0:00.000", "\"brushsize\":5,\"pen\":2," + more) });
    stage.show();
    // value(0) gives null on an empty list, so a node that was not made fails the check below
    // instead of crashing.
    auto *brush = static_cast<WhiteBoardBrushItem *>(stage.board()->strokeItems().value(0));
    QVERIFY(brush);
    // Showing the page already fitted the board; the width set here takes the place of that one
    // and makes the result independent of the page.
    brush->setCanvasWidth(canvasWidth);
    QList<double> seen;
    for (const WhiteBoardBrushItem::Piece &piece : brush->pieces())
        seen << piece.width;
    QCOMPARE(seen, widths);
}

// Two full pressures for three points make three pieces: one for each segment and a short one that
// closes the line.
void WhiteBoardTest::brushPiecesFollowThePoints()
{
    BoardStage stage({ node(2, "0:00.000",
                            "\"brushsize\":3,\"points\":\"0,0|10,0|20,10\","
                            "\"pressures\":\"1|1\"") });
    stage.show();
    auto *brush = static_cast<WhiteBoardBrushItem *>(stage.board()->strokeItems().value(0));
    const auto &pieces = brush->pieces();
    QCOMPARE(int(pieces.size()), 3);
    // The points are read back from the node, not from the recorded text, because showing the page
    // has already fitted them to it.
    const auto point = [&brush](int i) {
        return QPointF(brush->node().points.at(i).x, brush->node().points.at(i).y);
    };
    // Each piece runs on from where the last stopped, through its recorded point and 10
    // points of the curve; the last closes on the last point.
    QCOMPARE(pieces[0].line.size(), 12);
    QCOMPARE(pieces[0].line.first(), point(0));
    // Index 0 is the start, 1 the recorded point and 2 the curve's first point, at parameter 0. On
    // the first piece all three are the same place.
    QCOMPARE(pieces[0].line.at(2), point(0));
    // The curve's samples stop one step before the next recorded point. Starting the next piece at
    // the last sample closes the gap between two pieces of different width.
    QCOMPARE(pieces[1].line.first(), pieces[0].line.last());
    QCOMPARE(pieces[1].line.at(1), point(1));
    QCOMPARE(pieces[2].line, QPolygonF() << pieces[1].line.last() << point(2));
    // Moving the points makes the pieces anew.
    brush->node().points = { { 0, 0 }, { 10, 0 }, { 40, 40 } };
    // Points changed through node() take effect with this call, which brings both the pieces and
    // the bounds up to date.
    brush->updateRect();
    QCOMPARE(brush->pieces().back().line.last(), QPointF(40, 40));
    // The bounds are the box of the points themselves; the brush size does not widen them.
    QCOMPARE(brush->boundingRect(), QRectF(0, 0, 40, 40));
}

void WhiteBoardTest::curvePoints()
{
    // Ten samples are taken at parameters 0, 0.1 and so on to 0.9. Each end point is given twice,
    // as at the ends of a stroke with no further neighbour.
    const QPolygonF curve
        = CatmullRom::getPolygonCatmullRom({ 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 0 }, 10);
    // With these points x is 3t + 21t^2 - 14t^3. At t = 0.1 that is 0.3 + 0.21 - 0.014 = 0.496,
    // and at 0.5 it is 5. The values mirror each other: 0.496 + 9.504 = 10.
    const QList<double> expected { 0, 0.496, 1.328, 2.412, 3.664, 5, 6.336, 7.588, 8.672, 9.504 };
    QCOMPARE(curve.size(), expected.size());
    for (int i = 0; i < curve.size(); ++i) {
        // An absolute tolerance is used because a relative one has no room around the expected 0
        // of the first sample.
        QVERIFY2(qAbs(curve.at(i).x() - expected.at(i)) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(curve.at(i).y(), 0.0);
    }
    // Parameter 1 reaches the third point exactly, though the polygon leaves that sample out.
    QCOMPARE(CatmullRom::CatmullRomPoint({ 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 0 }, 1.0),
             QPointF(10, 0));
    // A count of 0 gives no points.
    QVERIFY(CatmullRom::getPolygonCatmullRom({}, {}, {}, {}, 0).isEmpty());
}

// A ratio multiplies the recorded pen, and the last one applied is remembered. 1.5 makes 2 * 1.5 =
// 3, and the same ratio again leaves it at 3 rather than 4.5.
void WhiteBoardTest::ratios_data()
{
    QTest::addColumn<QList<double>>("ratios");
    QTest::addColumn<double>("penWidth");

    // The pen is 2 wide as recorded.
    QTest::newRow("the first ratio applies") << QList<double> { 1.0 } << 2.0;
    QTest::newRow("a ratio applies once") << QList<double> { 1.5, 1.5 } << 3.0;
    // 1.005 differs from the applied 1.0 by less than 0.01, so the pen stays at 2 and not at 2.01.
    QTest::newRow("a change within 0.01 is none") << QList<double> { 1.0, 1.005 } << 2.0;
    QTest::newRow("a real change applies") << QList<double> { 1.0, 1.5 } << 3.0;
}

void WhiteBoardTest::ratios()
{
    QFETCH(QList<double>, ratios);
    QFETCH(double, penWidth);
    BoardStage stage({ node(3, "0:00.000", "\"pen\":2,\"points\":\"0,0|1,1\"") });
    stage.show();
    WhiteBoardBaseItem *line = stage.board()->strokeItems().value(0);
    // The page's fit applied a ratio already; start over from the recorded pen.
    line->node().penWidth = 2;
    // With 0 as the remembered ratio the next one counts as a change, even 1.0.
    line->node().ratio = 0;
    for (double ratio : ratios)
        line->setRatio(ratio);
    QCOMPARE(line->node().penWidth, penWidth);
}

void WhiteBoardTest::canvasRect_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRectF>("canvas");

    QTest::newRow("16:9 page") << QString() << QSize(1280, 720) << QRectF(0, 0, 1280, 720);
    // The canvas keeps its 1280 by 720 and is centred on the smaller page, in whole pixels: (985 -
    // 1280) / 2 is -147.5, cut to -147, and (625 - 720) / 2 is -47.5, cut to -47.
    QTest::newRow("old page") << QString() << QSize(985, 625) << QRectF(-147, -47, 1280, 720);
    // The canvas takes the image's box. canvasRect() writes no picture file, so the box comes from
    // the style alone.
    QTest::newRow("under an image")
        << "<image id=\"60\" res=\"pic\"><style x=\"40\" y=\"30\" width=\"600\" height=\"300\"/>"
           "</image>"
        << QSize(1280, 720) << QRectF(40, 30, 600, 300);
}

void WhiteBoardTest::canvasRect()
{
    QFETCH(QString, more);
    QFETCH(QSize, page);
    QFETCH(QRectF, canvas);
    // The board has no recording here; its canvas does not depend on one.
    BoardStage stage({}, more, page.width(), page.height());
    stage.show();
    QCOMPARE(stage.board()->boundingRect(), canvas);
}

// The fitted size is where the recorded corner (630, 495) lands, measured from the origin. The two
// directions scale on their own: without an image by 960 / 630 across and 540 / 495 down.
void WhiteBoardTest::fit_data()
{
    QTest::addColumn<QString>("layers");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QSizeF>("fitted");

    const QString board = QLatin1String(kBoard);
    // The placeholders are the id, x, width and height, filled in that order.
    const QString image = "<image id=\"%1\" res=\"pic\"><style alpha=\"100\" x=\"%2\" y=\"0\" "
                          "width=\"%3\" height=\"%4\"/></image>";
    // The box is 720 * 4 / 3 = 960 wide, which leaves (1280 - 960) / 2 = 160 on the left.
    QTest::newRow("no image: a 4:3 box in the middle")
        << layerWith(board) << QPointF(160, 0) << QSizeF(960, 540);
    QTest::newRow("an image with no height counts as none")
        << layerWith(board + image.arg(60).arg(0).arg(400).arg(0)) << QPointF(160, 0)
        << QSizeF(960, 540);
    QTest::newRow("an image: its box and ratio")
        << layerWith(board + image.arg(60).arg(0).arg(400).arg(400)) << QPointF(0, 0)
        << QSizeF(400, 400);
    // The first image of the last layer that has one, as for the canvas.
    QTest::newRow("the image of the last layer")
        << QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                          "visible=\"true\"><elements>%1%2</elements></slideLayer>"
                          "<slideLayer id=\"2\" index=\"1\" visible=\"true\"><elements>%3%4"
                          "</elements></slideLayer></slideLayers>")
               .arg(board, image.arg(60).arg(0).arg(400).arg(400),
                    image.arg(61).arg(0).arg(300).arg(150), image.arg(62).arg(0).arg(100).arg(100))
        << QPointF(0, 0) << QSizeF(300, 150);
}

void WhiteBoardTest::fit()
{
    QFETCH(QString, layers);
    QFETCH(QPointF, origin);
    QFETCH(QSizeF, fitted);
    StagePage stage(layers);
    // The picture is 8 by 8, unlike any box in the rows, so a fit to its pixels instead of the
    // styled box would fail.
    stage.writePicture(QStringLiteral("pic"), QSize(8, 8));
    // One node at the recording's origin, one at its far corner.
    stage.writeFile(QStringLiteral("wb.json"),
                    recording({ node(3, "0:00.000", "\"pen\":2,\"points\":\"0,0|630,495\"") }));
    stage.show();
    auto *board = static_cast<WhiteBoardContainerItem *>(stage.item(50));
    // This refers to the node inside the item, so the checks at the end read the same points after
    // the page was taken away and shown again.
    const kiv::WhiteData &line = board->strokeItems().value(0)->node();
    QCOMPARE(line.points.at(0).x, origin.x());
    QCOMPARE(line.points.at(0).y, origin.y());
    QCOMPARE(line.points.at(1).x, origin.x() + fitted.width());
    QCOMPARE(line.points.at(1).y, origin.y() + fitted.height());
    // The pen follows the horizontal scale.
    QCOMPARE(line.penWidth, 2 * fitted.width() / 630);
    // Shown again, the page keeps the points where they are.
    stage.scene.setPage(nullptr);
    stage.show();
    QCOMPARE(line.points.at(1).x, origin.x() + fitted.width());
}

// The dot is 28 by 28 and centred on the sample, so its position is the sample less 14 each way:
// (500, 300) gives (486, 286).
void WhiteBoardTest::laserDot_data()
{
    QTest::addColumn<qint64>("pageTime");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QPointF>("position");

    // The track starts 1 s into the story with a sample at (0, 0) and one at (500, 300).
    QTest::newRow("before the track") << qint64(900) << false << QPointF();
    // A sample at (0, 0) is a real position and shows the dot, partly off the page.
    QTest::newRow("at the origin") << qint64(1000) << true << QPointF(-14, -14);
    // Already 16 ms after the start the second sample is the current one.
    QTest::newRow("the second sample") << qint64(1016) << true << QPointF(486, 286);
    QTest::newRow("the track's last sample stays") << qint64(3000) << true << QPointF(486, 286);
}

void WhiteBoardTest::laserDot()
{
    QFETCH(qint64, pageTime);
    QFETCH(bool, visible);
    QFETCH(QPointF, position);
    // The layer is empty: the laser belongs to the page and needs no whiteboard.
    StagePage stage(layerWith(QString()));
    kiv::LaserManager::LaserData track;
    track.start = 1000;
    track.samples = { { 0, 0 }, { 500, 300 } };
    kiv::LaserManager *laser = stage.lesson.courseware.laserManager();
    // The track has to be in the manager, and its times reset against the pages, before the page
    // is shown; a page shown without a track gets no laser item.
    laser->AddLaserNode(track);
    laser->ResetLaserTime(stage.lesson.courseware.pageManager());
    stage.show();
    WhiteBoardLaserItem *dot = stage.scene.pageItem()->laserItem();
    QVERIFY(dot);
    QCOMPARE(dot->boundingRect(), QRectF(0, 0, 28, 28));
    QCOMPARE(dot->pixmap().size(), QSize(28, 28));
    QCOMPARE(dot->zValue(), 1000.0);
    stage.scene.tick(pageTime);
    QCOMPARE(dot->isVisible(), visible);
    // The position is checked on a visible dot alone; the hidden row carries an empty point as a
    // filler.
    if (visible)
        QCOMPARE(dot->pos(), position);
}

void WhiteBoardTest::noLaserWithoutTrack()
{
    BoardStage stage({ node(3, "0:01.000", "\"points\":\"0,0|1,1\"") });
    stage.show();
    // The page has no dot to move, and the tick still has to reach the strokes.
    QVERIFY(!stage.scene.pageItem()->laserItem());
    stage.scene.tick(1000);
    QVERIFY(stage.board()->strokeItems().value(0)->isVisible());
}

// An alpha of 255 is text as it was, 1 is a range hidden by a fade and 3 is text waiting for its
// fill. The hidden values are not 0.
void WhiteBoardTest::partTexts_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("operation");
    // The foreground alpha of every character of "Hello world".
    QTest::addColumn<QList<int>>("alphas");
    QTest::addColumn<bool>("underlined");

    const QList<int> all = QVector<int>(11, 255).toList();
    // Start letter 0 with length 5 covers the indexes 0 to 4, the word "Hello".
    QList<int> firstFive = all;
    for (int i = 0; i < 5; ++i)
        firstFive[i] = 1;
    QTest::newRow("hiding a range")
        << "type=\"in\" action=\"fade\" duration=\"500\" startLetter=\"0\" letterLength=\"5\""
        << "hide" << firstFive << false;
    // A fade without a range belongs to the element as a whole, so the part texts leave it alone;
    // a fill without one, further down, takes all 11 characters.
    QTest::newRow("hiding no range leaves the text")
        << "type=\"in\" action=\"fade\" duration=\"500\""
        << "hide" << all << false;
    QTest::newRow("showing the range again")
        << "type=\"in\" action=\"fade\" duration=\"500\" startLetter=\"0\" letterLength=\"5\""
        << "hide show" << all << false;
    QTest::newRow("a fill without a range takes the whole text")
        << "type=\"in\" action=\"text_fill\" duration=\"500\""
        << "hide" << QVector<int>(11, 3).toList() << true;
    // Filling brings the alpha back to 255, while the underline that came with hiding stays.
    QTest::newRow("filling what was hidden") << "type=\"in\" action=\"text_fill\" duration=\"500\""
                                             << "hide fill" << all << true;
}

void WhiteBoardTest::partTexts()
{
    QFETCH(QString, effect);
    QFETCH(QString, operation);
    QFETCH(QList<int>, alphas);
    QFETCH(bool, underlined);
    // The CDATA section lets the markup stand unescaped inside the page's XML.
    StagePage stage(layerWith(
        QStringLiteral("<text id=\"70\"><style alpha=\"100\" width=\"400\" height=\"60\"/>"
                       "<content><![CDATA[<p><span style=\"color:#000000;\">Hello world"
                       "</span></p>]]></content><effects><eff id=\"1\" %1/></effects></text>")
            .arg(effect)));
    stage.show();
    Element *text = stage.element(70);
    // The table is built once, so hiding and showing work on the same effects.
    const QHash<Element *, QList<Effect>> table { { text, EffectList(text) } };
    // The steps run in the order of the words; one that is neither hide nor show is a fill.
    for (const QString &step : operation.split(' ')) {
        if (step == QLatin1String("hide"))
            stage.scene.hidePartTexts(table);
        else if (step == QLatin1String("show"))
            stage.scene.showPartTexts(table);
        else
            stage.scene.setPartTextFills(table, true);
    }
    QTextEdit *edit = stage.item(70)->textEdit();
    QVERIFY(edit);
    QList<int> seen;
    bool anyUnderline = false;
    for (int i = 0; i < 11; ++i) {
        QTextCursor cursor(edit->document());
        // A cursor reports the format of the character before it, so position i + 1 reads
        // character i.
        cursor.setPosition(i + 1);
        seen << cursor.charFormat().foreground().color().alpha();
        anyUnderline |= cursor.charFormat().fontUnderline();
    }
    QCOMPARE(seen, alphas);
    QCOMPARE(anyUnderline, underlined);
}

// The frames of a row are painted one after another on one stage, so what the board kept from one
// can go wrong in the next. Each row changes one thing that a kept picture may depend on.
void WhiteBoardTest::keptPictureLooksAsDrawn_data()
{
    QTest::addColumn<QList<Frame>>("frames");

    // Every frame brings at least one node more than the one before; by the last the rectangle is
    // gone too, so adding alone is not enough there.
    QTest::newRow("playing on") << QList<Frame> { { 1000, 1, 1, 0 },
                                                  { 2500, 1, 1, 0 },
                                                  { 4000, 1, 1, 0 },
                                                  { 5500, 1, 1, 0 },
                                                  { 7500, 1, 1, 0 } };
    QTest::newRow("painted again unchanged")
        << QList<Frame> { { 5500, 1, 1, 0 }, { 5500, 1, 1, 0 } };
    // At 6500 ms the rectangle, erased at 6000 ms, has to vanish and no node is new, so the kept
    // picture cannot just be added to.
    QTest::newRow("erased while playing") << QList<Frame> { { 5000, 1, 1, 0 }, { 6500, 1, 1, 0 } };
    // Going back to 3500 ms leaves the first three nodes; 4500 ms then adds the line again.
    QTest::newRow("a seek back") << QList<Frame> { { 7500, 1, 1, 0 },
                                                   { 3500, 1, 1, 0 },
                                                   { 4500, 1, 1, 0 } };
    QTest::newRow("scaled down and up")
        << QList<Frame> { { 7500, 1, 1, 0 }, { 7500, 0.75, 1, 0 }, { 7500, 1.5, 1, 0 } };
    QTest::newRow("a larger device") << QList<Frame> { { 5500, 1, 1, 0 }, { 5500, 1, 1, 64 } };
    // Time, scale and device stay the same, so the changed pen is the one sign that the picture is
    // out of date.
    QTest::newRow("a pen refitted") << QList<Frame> { { 5500, 1, 1, 0 }, { 5500, 1, 1, 0, 4.0 } };
    // The first two frames share a device ratio; the last halves the pixels while the page's
    // logical size stays.
    QTest::newRow("a device of twice the pixels")
        << QList<Frame> { { 4500, 1, 2, 0 }, { 7500, 1, 2, 0 }, { 7500, 1, 1, 0 } };
}

void WhiteBoardTest::keptPictureLooksAsDrawn()
{
    QFETCH(QList<Frame>, frames);
    const QColor slide(200, 230, 170);
    BoardStage stage(everyKind(), QLatin1String(kSlide));
    stage.writePicture(QStringLiteral("pic"), QSize(16, 9), slide);
    stage.show();
    // This second page has the same slide and no board, as the ground for drawing the nodes by
    // hand.
    StagePage bare(layerWith(QLatin1String(kSlide)));
    bare.writePicture(QStringLiteral("pic"), QSize(16, 9), slide);
    bare.show();
    for (const Frame &frame : frames) {
        // The refit comes before both paintings, and both read the same item, so the new pen has
        // to appear in each.
        if (frame.refit > 0)
            stage.board()->strokeItems().at(2)->setRatio(frame.refit);
        stage.scene.tick(frame.time);
        QImage painted = blankCanvas(frame);
        renderPage(stage.scene, painted, frame);
        // The page without the board, and each shown node drawn straight onto it.
        QImage drawn = blankCanvas(frame);
        renderPage(bare.scene, drawn, frame);
        QPainter painter(&drawn);
        int shown = 0;
        for (WhiteBoardBaseItem *item : stage.board()->strokeItems()) {
            if (!item->isVisible())
                continue;
            ++shown;
            painter.save();
            // The nodes are outside the scene and hold the board's coordinates. The left factor
            // applies first: from the board to the scene, then to the frame's scale, as
            // renderPage() does for the page.
            painter.setTransform(stage.board()->sceneTransform()
                                 * QTransform::fromScale(frame.scale, frame.scale));
            // The nodes have to paint without a style option or a widget, since none is given.
            item->paint(&painter, nullptr, nullptr);
            painter.restore();
        }
        painter.end();
        // Without these two checks a frame that shows nothing would pass as equal.
        QVERIFY(shown > 0);
        QVERIFY(painted != blankCanvas(frame));
        // Only the rounding of blending the nodes in another order may differ.
        const QPair<int, QPoint> largest = largestDifference(painted, drawn);
        QVERIFY2(largest.first <= 2,
                 qPrintable(QStringLiteral("at %1 ms, scale %2, ratio %3: %4 at (%5, %6)")
                                .arg(frame.time)
                                .arg(frame.scale)
                                .arg(frame.pixelRatio)
                                .arg(largest.first)
                                .arg(largest.second.x())
                                .arg(largest.second.y())));
    }
}

// The test class is declared in a .cpp file, so its moc output is included below, where the class
// is already complete.
QTEST_MAIN(WhiteBoardTest)
#include "tst_whiteboard.moc"

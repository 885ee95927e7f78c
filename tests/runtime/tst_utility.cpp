/*
 * Runs the runtime helpers on small inputs made by the tests themselves and compares the results
 * with fixed values. The whiteboard tests turn a JSON snippet into a file through write() and load
 * it into a fresh board; the rectangle and effect tests build courseware XML with the fixture and
 * query the parsed pages and elements. A slot ending in _data fills a table, and Qt Test then runs
 * the slot of the same name once per row. The temporary folder and its file counter are the state
 * the whiteboard tests share.
 */
#include "coursewarefixture.h"

#include "runtime/effect.h"
#include "runtime/effectlist.h"
#include "runtime/element.h"
#include "runtime/page.h"
#include "runtime/utility.h"

#include "model/elementwhiteboard.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kivqplayer;

// The whiteboard recording file, the point and pressure lists, the first image rectangle and
// the effect views.
class UtilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Node times are lesson times and the loader takes the page start off them: 0:09.000 becomes
    // 9000 - 8000 = 1000. The digits after the dot are whole milliseconds, not a fraction, so
    // 0:10.5 is 10005 ms and gives 2005. A node without usable values gets a font size of 0 and a
    // brush size of 3.
    void whiteboardNode_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("drawTime");
        QTest::addColumn<int>("eraseTime");
        QTest::addColumn<double>("font");
        QTest::addColumn<double>("brushSize");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pressures");
        // The page starts at 8000 ms.
        QTest::newRow("draw time")
            << QByteArray(R"({"drawtime":"0:10.5","type":3})") << 2005 << 0 << 0.0 << 3.0 << 0 << 0;
        // A missing draw time counts as -1 before the page start is taken off: -1 - 8000 = -8001.
        QTest::newRow("no draw time")
            << QByteArray(R"({"type":3})") << -8001 << 0 << 0.0 << 3.0 << 0 << 0;
        // Comes to 8000 - 8000 = 0, the same value a node without an erase time has, so the two
        // cannot be told apart afterwards.
        QTest::newRow("erased at the page start")
            << QByteArray(R"({"drawtime":"0:09.000","erasetime":"0:08.000"})") << 1000 << 0 << 0.0
            << 3.0 << 0 << 0;
        QTest::newRow("erased later")
            << QByteArray(R"({"drawtime":"0:09.000","erasetime":"0:12.000"})") << 1000 << 4000
            << 0.0 << 3.0 << 0 << 0;
        // A time has to be a string; the number 9000 is treated like a missing one and gives -8001
        // again.
        QTest::newRow("numeric time")
            << QByteArray(R"({"drawtime":9000})") << -8001 << 0 << 0.0 << 3.0 << 0 << 0;
        QTest::newRow("whole font") << QByteArray(R"({"drawtime":"0:08.000","font":12,"type":6})")
                                    << 0 << 0 << 12.0 << 3.0 << 0 << 0;
        // The font is taken as a whole number: 12.5 is not cut to 12 but falls back to 0.
        QTest::newRow("fractional font")
            << QByteArray(R"({"drawtime":"0:08.000","font":12.5,"type":6})") << 0 << 0 << 0.0 << 3.0
            << 0 << 0;
        // Split at the bars this gives five pieces, and a piece needs exactly two numbers to
        // become a point: 1,2 and 3,4 stay, while the empty one, 5 and 6,7,8 are dropped.
        QTest::newRow("points") << QByteArray(
            R"({"drawtime":"0:08.000","points":"1,2||3,4|5|6,7,8"})")
                                << 0 << 0 << 0.0 << 3.0 << 2 << 0;
        // Type 2 reads the brush keys, which type 3 ignores in the last row. The empty piece
        // between the bars adds no pressure, leaving 0.5 and 0.7.
        QTest::newRow("brush") << QByteArray(
            R"({"drawtime":"0:08.000","type":2,"brushsize":5,"pressures":"0.5||0.7"})")
                               << 0 << 0 << 0.0 << 5.0 << 0 << 2;
        QTest::newRow("brush without size")
            << QByteArray(R"({"drawtime":"0:08.000","type":2})") << 0 << 0 << 0.0 << 3.0 << 0 << 0;
        QTest::newRow("line ignores brush keys")
            << QByteArray(R"({"drawtime":"0:08.000","type":3,"brushsize":5,"pressures":"1"})") << 0
            << 0 << 0.0 << 3.0 << 0 << 0;
    }

    void whiteboardNode()
    {
        QFETCH(QByteArray, node);
        QFETCH(int, drawTime);
        QFETCH(int, eraseTime);
        QFETCH(double, font);
        QFETCH(double, brushSize);
        QFETCH(int, points);
        QFETCH(int, pressures);
        kiv::ElementWhiteBoard board(302, nullptr);
        QVERIFY(utility::initWhiteBoardFromFile(board, write("{\"whiteBoardPen\":[" + node + "]}"),
                                                8000));
        QCOMPARE(int(board.nodes.size()), 1);
        // The board maps a draw time to the nodes drawn then, so the time is both the key and a
        // field of the data, and the two must agree.
        QCOMPARE(board.nodes.begin()->first, drawTime);
        const kiv::WhiteData &data = board.nodes.begin()->second.front();
        QCOMPARE(data.drawTime, drawTime);
        QCOMPARE(data.eraseTime, eraseTime);
        QCOMPARE(data.fontSize, font);
        QCOMPARE(data.brushSize, brushSize);
        QCOMPARE(int(data.points.size()), points);
        QCOMPARE(int(data.pressures.size()), pressures);
        QCOMPARE(data.canvasScale, 1.0);
    }

    // Covers the outcomes for a file as a whole: absent, read, already read and cut short. A
    // missing file fails and leaves the board unloaded, so a later call on the same board can
    // still read one.
    void whiteboardFile()
    {
        kiv::ElementWhiteBoard board(302, nullptr);
        QVERIFY(!utility::initWhiteBoardFromFile(board, m_folder.filePath("missing.json"), 0));
        QVERIFY(!board.loaded);
        // The nodes are out of time order and two share 0:02.000. They end up under two keys, 1000
        // first because the map is sorted, and the pair at 2000 keeps its file order, so front()
        // is the one with the text. The JSON escape in that text must arrive as a vertical tab.
        const QString path
            = write("{\"whiteBoardPen\":[{\"drawtime\":\"0:02.000\",\"text\":"
                    "\"a\\u000bb\",\"color\":\"#ff0000\"},{\"drawtime\":\"0:01.000\"},"
                    "{\"drawtime\":\"0:02.000\"}]}");
        QVERIFY(utility::initWhiteBoardFromFile(board, path, 0));
        QVERIFY(board.loaded);
        QCOMPARE(int(board.nodes.size()), 2);
        QCOMPARE(board.nodes.begin()->first, 1000);
        QCOMPARE(int(board.nodes.at(2000).size()), 2);
        QCOMPARE(QString::fromStdString(board.nodes.at(2000).front().text), QString("a\vb"));
        QFile::remove(path);
        // Read once: a second call neither reads nor fails.
        QVERIFY(utility::initWhiteBoardFromFile(board, path, 0));
        QCOMPARE(int(board.nodes.size()), 2);

        // Truncated JSON still returns true and marks the board as loaded with no nodes, unlike a
        // missing file.
        kiv::ElementWhiteBoard broken(303, nullptr);
        QVERIFY(utility::initWhiteBoardFromFile(broken, write("{\"whiteBoardPen\":"), 0));
        QVERIFY(broken.loaded);
        QVERIFY(broken.nodes.empty());
    }

    // The pressure parser returns how many pieces the text splits into, not how many values it
    // stored: three pieces for two values here, and one piece for an empty text, which stores
    // nothing.
    void pressures()
    {
        std::vector<double> values;
        QCOMPARE(utility::parseStrPressures("0.5||0.7", values), 3);
        QCOMPARE(values, (std::vector<double> { 0.5, 0.7 }));
        // Emptied first, so that the check below sees what the next call alone adds.
        values.clear();
        QCOMPARE(utility::parseStrPressures("", values), 1);
        QVERIFY(values.empty());
        std::vector<kiv::PointF> points;
        // An unreadable number does not drop its point: x,1 has the two parts a point needs, so it
        // stays, with 0 for x.
        utility::parseStrPoints("10,20|30,40.5|x,1", points);
        QCOMPARE(int(points.size()), 3);
        QCOMPARE(points[1].y, 40.5);
        QCOMPARE(points[2].x, 0.0);
    }

    // Names match by exact spelling, so Rect with a capital is in neither group. Arrow names fall
    // on both sides: bidirectionalArrow is a shape, twoArrowArc a line.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shape");
        QTest::addColumn<bool>("line");
        QTest::newRow("rect") << "rect" << true << false;
        QTest::newRow("rectHint") << "rectHint" << true << false;
        QTest::newRow("bidirectionalArrow") << "bidirectionalArrow" << true << false;
        QTest::newRow("twoArrowArc") << "twoArrowArc" << false << true;
        QTest::newRow("bracket") << "bracket" << false << true;
        QTest::newRow("Rect") << "Rect" << false << false;
        QTest::newRow("image") << "image" << false << false;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, shape);
        QFETCH(bool, line);
        QCOMPARE(utility::isShapeElementType(name), shape);
        QCOMPARE(utility::isLineElementType(name), line);
    }

    // Codes without a property, 2 in the gap and 9 beyond the known ones, give an empty name.
    void propertiesAndStates()
    {
        QCOMPARE(utility::changedElementProperty(0), QString("visible"));
        QCOMPARE(utility::changedElementProperty(1), QString("text"));
        QCOMPARE(utility::changedElementProperty(3), QString("state"));
        QCOMPARE(utility::changedElementProperty(4), QString("checked"));
        QVERIFY(utility::changedElementProperty(2).isEmpty());
        QVERIFY(utility::changedElementProperty(9).isEmpty());
        // The comparison minds case: hover is refused while Hover passes.
        QVERIFY(utility::isRecordableState("Hover"));
        QVERIFY(utility::isRecordableState("normal"));
        QVERIFY(!utility::isRecordableState(""));
        QVERIFY(!utility::isRecordableState("hover"));
        QVERIFY(!utility::isRecordableState("pressed"));
        QVERIFY(!utility::isRecordableState("dragOver"));
    }

    void firstImageRect_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<QRectF>("rect");
        // Layer 1 has an image too, but layer 2 comes later and also has some, so the first of its
        // images counts: id 3, neither 1 nor 4.
        const QString two
            = "<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\"><elements>"
              "<image id=\"1\"><style x=\"1\" y=\"1\" width=\"10\" height=\"10\"/></image>"
              "</elements></slideLayer><slideLayer id=\"2\"><elements>"
              "<text id=\"2\"><style/></text>"
              "<image id=\"3\"><style x=\"5\" y=\"6\" width=\"70\" height=\"80\"/></image>"
              "<image id=\"4\"><style x=\"9\" y=\"9\" width=\"9\" height=\"9\"/></image>"
              "</elements></slideLayer></slideLayers>";
        // The automatic adjustment replaces the given position with a centred fit that keeps the
        // proportions. On 1280 x 720 the scale is min(1280/400, 720/300) = 2.4, giving 960 x 720
        // at x = (1280 - 960) / 2 = 160. On 800 x 720 it is 2, giving 800 x 600 at y = (720 - 600)
        // / 2 = 60.
        const QString adjusted = layerWith("<image id=\"1\"><style x=\"3\" y=\"3\" width=\"400\" "
                                           "height=\"300\" isAutoAdjust=\"true\"/></image>");
        QTest::newRow("last layer with an image") << two << 1280 << QRectF(5, 6, 70, 80);
        QTest::newRow("adjusted, wide page") << adjusted << 1280 << QRectF(160, 0, 960, 720);
        QTest::newRow("adjusted, narrow page") << adjusted << 800 << QRectF(0, 60, 800, 600);
        QTest::newRow("no image") << layerWith("<text id=\"1\"><style/></text>") << 1280
                                  << QRectF(0, 0, 0, 0);
        QTest::newRow("no layers") << QString() << 1280 << QRectF(0, 0, 0, 0);
    }

    void firstImageRect()
    {
        QFETCH(QString, layers);
        QFETCH(int, pageWidth);
        QFETCH(QRectF, rect);
        LoadedCourseware lesson;
        // An 800 x 720 document keeps its size only when it is the object's first.
        lesson.courseware.loadFromXml(coursewareXml(onePageStory(layers), pageWidth, 720));
        QCOMPARE(lesson.courseware.width(), pageWidth);
        QCOMPARE(utility::calcFirstImageRect(*lesson.courseware.pageById(1)), rect);
    }

    void effects()
    {
        LoadedCourseware lesson(coursewareXml(onePageStory(
            layerWith("<text id=\"1\"><style/><effects>"
                      "<eff id=\"11\" type=\"in\" action=\"fade\" startTime=\"00:00.300\" "
                      "duration=\"500\" isReverse=\"true\" repeatCount=\"2\"/>"
                      "<eff id=\"12\" type=\"stress\" action=\"text_fill\" startTime=\"00:00.100\" "
                      "startLetter=\"3\" letterLength=\"4\"/>"
                      "<eff id=\"13\" type=\"out\" action=\"fade\" startTime=\"00:00.200\"/>"
                      "</effects></text><image id=\"2\"><style/></image>"))));
        // The list orders effects by start time, not by their place in the document: 100, 200 and
        // 300 ms give 12, 13, 11.
        const EffectList list(lesson.courseware.elementById(1, 1, false));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).id(), 12);
        QCOMPARE(list.at(1).id(), 13);
        QCOMPARE(list.at(2).id(), 11);
        // 500 ms doubled for the way back is 1000, and a repeat count of 2 means three runs in
        // all: 3000. The end letter below is start plus length, 3 + 4 = 7.
        QCOMPARE(list.effectById(11).totalDuration(), 3000);
        QCOMPARE(list.effectById(12).endLetter(), 7);
        QVERIFY(list.existTextFill());
        const EffectList none(lesson.courseware.elementById(1, 2, false));
        QVERIFY(none.isEmpty());
        QVERIFY(!none.existTextFill());
        // An id that is not in the list yields a default effect, whose getters answer with fixed
        // fallbacks; asking it for a point gives the origin.
        const Effect empty = none.effectById(11);
        QCOMPARE(empty.effectValue(), -1);
        QCOMPARE(empty.rotation(), 360);
        QCOMPARE(empty.holdTime(), -1);
        QCOMPARE(empty.pointAt(0), QPoint(0, 0));
    }

private:
    // Returns the path even when the file cannot be opened; loading then fails, and the calling
    // test with it. The file closes as it goes out of scope, so the bytes are written before the
    // caller reads them.
    QString write(const QByteArray &json)
    {
        const QString path = m_folder.filePath(QString("wb-%1.json").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(json);
        return path;
    }

    QTemporaryDir m_folder;
    // Raised before each use, so every call gets a file of its own, starting with wb-1.json.
    int m_files = 0;
};

QTEST_GUILESS_MAIN(UtilityTest)
#include "tst_utility.moc"

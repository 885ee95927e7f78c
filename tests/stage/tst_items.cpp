/*
 * Shows small pages built from XML in a scene and checks the items that come out: their geometry,
 * content, pictures, visibility and lifetime. StagePage supplies the courseware, a folder for
 * pictures and the scene; a test prepares files and page values first, then calls show(), then
 * looks items up by element id. FarewellItem stands for a kind of element registered from outside
 * the stage and shows that its signals travel through the layer item to the scene. The
 * registration in initTestCase has to come before the tests that show the fixture page.
 */
#include "stagefixture.h"

#include "stage/contentframeitem.h"
#include "stage/contentitem.h"
#include "stage/elementitemfactory.h"
#include "stage/graphicsproxywidget.h"
#include "stage/imagecontentitem.h"
#include "stage/imageelementitem.h"
#include "stage/layeritem.h"
#include "stage/pagegraphicsview.h"
#include "stage/shapecontentitem.h"
#include "stage/statecontentitem.h"

#include "model/page.h"

#include <QDateTime>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

// A kind registered from above the stage, as the exercises register theirs: it relays a page
// request through the layer item and reports from its destructor.
class FarewellItem : public QObject, public ElementItem
{
    Q_OBJECT

public:
    // The same word as the widget tag of element 41 in the fixture, which is how that element
    // comes to get this item.
    static constexpr const char *kType = "widget";

    // The proxy is a child of this item and owns the label, so both go when the item goes. The
    // label has a style sheet of its own so that a test can see what is put in front of it.
    FarewellItem(LayerItem *layerItem, Element *element, QGraphicsItem *parent)
        : ElementItem(layerItem, element, parent)
        , proxy(new GraphicsProxyWidget(this))
    {
        auto *label = new QLabel;
        label->setStyleSheet(QStringLiteral("own"));
        proxy->setWidget(label);
    }
    // The QObject base outlives this body, so the connections made in connectToLayerItem still
    // work here. The layer item must therefore still be alive when its element items are deleted,
    // or the report is lost.
    ~FarewellItem() override { emit reportRequested(7, QStringLiteral("bye"), QString()); }

    void connectToLayerItem(LayerItem &layerItem) override
    {
        connect(this, &FarewellItem::nextPageRequested, &layerItem, &LayerItem::nextPageRequested);
        connect(this, &FarewellItem::reportRequested, &layerItem, &LayerItem::reportRequested);
    }

    // Only counts the calls, so that a test can tell whether a click reached this item or not.
    void setFocusAndActivate() override { ++activations; }

    GraphicsProxyWidget *proxy;
    int activations = 0;

signals:
    void nextPageRequested();
    void reportRequested(int, const QString &, const QString &);
};

// The fixture page: pictures, shapes, a line, a table, a group with a member designed
// invisible, a kind without items, an image designed invisible, an image with states, and a
// hidden second layer.
QString fixtureLayers()
{
    // Elements without an index count as z value 0, and a style without x or y places its element
    // at 0. Element 11 is designed with a rotation of 12, and only element 21 has states; those
    // are named "normal" and "empty", so "hover" is a state it does not have.
    return QStringLiteral(
        "<slideLayers><slideLayer id=\"1\" index=\"0\" isBaseLayer=\"true\" visible=\"true\">"
        "<elements>"
        "<image id=\"11\" index=\"3\" res=\"pic\"><style alpha=\"100\" x=\"10\" y=\"20\" "
        "width=\"100\" "
        "height=\"50\" rotation=\"12\"/></image>"
        "<rect id=\"12\" index=\"5\" res=\"shp\"><style alpha=\"100\" x=\"200\" y=\"100\" "
        "width=\"100\" "
        "height=\"20\"/><shapeStyle thickness=\"4\"/></rect>"
        "<line id=\"13\" index=\"6\" res=\"shp\"><style alpha=\"100\" x=\"0\" y=\"300\" "
        "width=\"100\" "
        "height=\"20\"/><lineStyle thickness=\"3\"/></line>"
        "<table id=\"14\" index=\"2\" res=\"tbl\"><style alpha=\"100\" x=\"400\" y=\"400\" "
        "width=\"80\" "
        "height=\"40\"/></table>"
        "<group id=\"15\" index=\"7\"><style alpha=\"100\" x=\"500\" y=\"10\" width=\"200\" "
        "height=\"100\"/>"
        "<elements><image id=\"16\" res=\"pic\"><style alpha=\"100\" width=\"20\" "
        "height=\"20\"/></image>"
        "<image id=\"17\" res=\"pic\" visible=\"false\"><style/></image>"
        "<twoArrowArc id=\"18\" res=\"shp\"><style alpha=\"100\" x=\"30\" width=\"20\" "
        "height=\"20\"/>"
        "</twoArrowArc></elements></group>"
        "<blankFilling id=\"19\"><style/></blankFilling>"
        "<image id=\"20\" res=\"pic\" visible=\"false\"><style/></image>"
        "<image id=\"21\" index=\"1\" res=\"pic\" defaultStateName=\"normal\">"
        "<style alpha=\"100\" x=\"600\" y=\"600\" width=\"40\" height=\"40\"/><states>"
        "<state id=\"1\" name=\"normal\"><elements>"
        "<rect id=\"22\" res=\"shp\"><style alpha=\"100\" x=\"10\" y=\"10\" width=\"50\" "
        "height=\"50\"/></rect>"
        "<rect id=\"23\" res=\"shp\"><style alpha=\"100\" x=\"-20\" width=\"10\" "
        "height=\"10\"/></rect>"
        "</elements></state><state id=\"2\" name=\"empty\"><elements/></state></states></image>"
        "</elements></slideLayer>"
        "<slideLayer id=\"2\" index=\"4\" visible=\"false\" isBaseLayer=\"false\"><elements>"
        "<image id=\"31\" res=\"pic\"><style/></image></elements></slideLayer>"
        "<slideLayer id=\"3\" index=\"8\" visible=\"true\" isBaseLayer=\"false\"><elements>"
        "<widget id=\"41\" key=\"quiz\"><style alpha=\"100\" x=\"900\" y=\"500\" "
        "width=\"100\" height=\"100\"/></widget></elements></slideLayer>"
        "</slideLayers>");
}

// The style holds further attributes, such as width and height; without x and y the picture sits
// at the page's origin, so scene and item coordinates agree.
QString imagePage(const QString &style)
{
    return layerWith(
        QStringLiteral("<image id=\"1\" res=\"pic\"><style alpha=\"100\" %1/></image>").arg(style));
}

} // namespace

class ItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixturePageItems_data();
    void fixturePageItems();
    void pageAndLayerItems();
    void typeNamesCompareExactly();
    void contentOfStatesAndShapes();
    void stateChangesRebuildTheContent();
    void fittedPictureRect_data();
    void fittedPictureRect();
    void missingPictureAsksThenShowsTheErrorPicture();
    void picturesKeptUntilClose_data();
    void picturesKeptUntilClose();
    void tablePaintsItsPicture();
    void saveAndRestoreRound();
    void layerVisibility();
    void hidingALayerItemStopsAndFollows();
    void sameAndNullPage();
    void replacingThePageKeepsTheLayersShown();
    void dyingItemsAnnounceAndReportOnce();
    void registeredKindIsWired();
    void releaseOnAWebWidgetActivatesIt();
    void proxyPassesEventsOn();
};

void ItemsTest::initTestCase()
{
    // The spies hand back events, item lists and pages out of QVariant, which needs all three
    // types registered.
    Event::registerMetaType();
    qRegisterMetaType<QList<ElementItem *>>();
    qRegisterMetaType<Page *>();
    // The registration is static and lasts for the whole run, so it is made once here and not for
    // each stage.
    ElementItemFactoryManager::registerFactory(
        [] { return std::make_unique<ElementItemFactoryTmpl<FarewellItem>>(); });
}

// Expected positions are relative to the parent item, and bounds are in the item's own
// coordinates, which is why they start at (0, 0) for everything but the state.
void ItemsTest::fixturePageItems_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<double>("z");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QRectF>("bounds");

    QTest::newRow("image") << 11 << true << 3.0 << QPointF(10, 20) << QRectF(0, 0, 100, 50);
    QTest::newRow("shape") << 12 << true << 5.0 << QPointF(200, 100) << QRectF(0, 0, 100, 20);
    QTest::newRow("line") << 13 << true << 6.0 << QPointF(0, 300) << QRectF(0, 0, 100, 20);
    QTest::newRow("table") << 14 << true << 2.0 << QPointF(400, 400) << QRectF(0, 0, 80, 40);
    QTest::newRow("group") << 15 << true << 7.0 << QPointF(500, 10) << QRectF(0, 0, 200, 100);
    // The group is at (500, 10), but its member is expected at (0, 0): positions in a group count
    // from the group's corner.
    QTest::newRow("group member") << 16 << true << 0.0 << QPointF(0, 0) << QRectF(0, 0, 20, 20);
    QTest::newRow("member designed invisible") << 17 << false << 0.0 << QPointF() << QRectF();
    QTest::newRow("line member") << 18 << true << 0.0 << QPointF(30, 0) << QRectF(0, 0, 20, 20);
    QTest::newRow("kind without item") << 19 << false << 0.0 << QPointF() << QRectF();
    QTest::newRow("designed invisible") << 20 << false << 0.0 << QPointF() << QRectF();
    // The state's items reach from (-20, 0) to (60, 60).
    QTest::newRow("state") << 21 << true << 1.0 << QPointF(600, 600) << QRectF(-20, 0, 80, 60);
    // A hidden layer still gets its items, unlike an element that is itself designed invisible.
    // The empty style leaves the bounds without size.
    QTest::newRow("hidden layer") << 31 << true << 0.0 << QPointF(0, 0) << QRectF(0, 0, 0, 0);
}

void ItemsTest::fixturePageItems()
{
    QFETCH(int, id);
    QFETCH(bool, exists);
    StagePage stage(fixtureLayers());
    stage.show();
    ElementItem *item = stage.item(id);
    QCOMPARE(item != nullptr, exists);
    // The remaining columns hold only fillers for these rows, and there is no item to compare them
    // with.
    if (!exists)
        return;
    QFETCH(double, z);
    QFETCH(QPointF, position);
    QFETCH(QRectF, bounds);
    QCOMPARE(item->type(), int(QGraphicsItem::UserType + 1234));
    QCOMPARE(item->element(), stage.element(id));
    QCOMPARE(item->zValue(), z);
    QCOMPARE(item->pos(), position);
    QCOMPARE(item->boundingRect(), bounds);
    // Rotation turns around the middle of the bounds, not of the designed size. For the state row
    // that is (20, 30), although the element is designed as 40 by 40.
    QCOMPARE(item->transformOriginPoint(), bounds.center());
    // A group's member hangs below the group's item, so it moves and hides with it. Any other
    // element hangs below its layer item; UserType is 65536, so the type expected there is the
    // 67536 that the layer items report.
    if (item->element()->parentElement())
        QCOMPARE(item->parentItem(), stage.item(item->element()->parentElement()->id()));
    else
        QCOMPARE(item->parentItem()->type(), int(QGraphicsItem::UserType + 2000));
}

void ItemsTest::pageAndLayerItems()
{
    StagePage stage(fixtureLayers());
    stage.show();
    PageGraphicsItem *pageItem = stage.scene.pageItem();
    QVERIFY(pageItem);
    QCOMPARE(pageItem->type(), 75536);
    QCOMPARE(pageItem->zValue(), -1.0);
    // The background lies far below the layers, whose z values start at 0, so it cannot cover an
    // element.
    QCOMPARE(pageItem->background()->zValue(), -100.0);
    QCOMPARE(pageItem->background()->rect(), QRectF(0, 0, 1280, 720));
    QCOMPARE(pageItem->background()->brush().color(), QColor(Qt::white));
    QCOMPARE(stage.scene.contentBoundingRect(), QRectF(0, 0, 1280, 720));

    // These follow the index and visible attributes of the fixture's three layers, in document
    // order.
    const int z[] = { 0, 4, 8 };
    const bool visible[] = { true, false, true };
    for (int i = 0; i < 3; ++i) {
        LayerItem *layerItem = pageItem->layerItem(stage.page()->layerAt(i));
        QVERIFY(layerItem);
        QCOMPARE(layerItem->type(), 67536);
        QCOMPARE(layerItem->zValue(), double(z[i]));
        QCOMPARE(layerItem->isVisible(), visible[i]);
        QCOMPARE(layerItem->boundingRect(), QRectF(0, 0, 1280, 720));
    }
    // Every item of the base layer is below 10, so the highest z value counts as 10.
    QCOMPARE(stage.scene.maxElementItemZValue(stage.page()->layerAt(0)), 10.0);
    // Without a layer there is nothing to measure and the answer falls back to 1, not to the 10
    // that a layer gives at least.
    QCOMPARE(stage.scene.maxElementItemZValue(nullptr), 1.0);

    StagePage numbered(layerWith(QString()));
    // A page numbered -1 gets no background brush even though it has a colour. Both values are set
    // before show(), so that the page item is built with them.
    numbered.page()->value()->number = -1;
    numbered.page()->value()->backgroundColor = "#ff0000";
    numbered.show();
    QCOMPARE(numbered.scene.pageItem()->background()->brush().style(), Qt::NoBrush);
}

void ItemsTest::typeNamesCompareExactly()
{
    // Kind names are matched by case and by length, so neither a capital letter nor a trailing
    // space finds the image kind.
    const QStringList kinds = ElementItemFactoryManager().kinds();
    QVERIFY(kinds.contains(QStringLiteral("image")));
    QVERIFY(!kinds.contains(QStringLiteral("Image")));
    QVERIFY(!kinds.contains(QStringLiteral("image ")));
}

void ItemsTest::contentOfStatesAndShapes()
{
    StagePage stage(fixtureLayers());
    stage.show();
    auto *state = dynamic_cast<StateContentItem *>(stage.item(21)->currentContentItem());
    // The cast gives null for any other kind of content, so this also checks that an element with
    // a default state shows a state and not its plain picture.
    QVERIFY(state);
    QCOMPARE(state->type(), int(QGraphicsItem::UserType + 2001));
    QCOMPARE(state->name(), QStringLiteral("normal"));
    QCOMPARE(state->stateItems().size(), 2);
    // The state's items belong to the state, not to the layer item.
    QVERIFY(!stage.item(22));

    ContentItem *shape = stage.item(12)->currentContentItem();
    QVERIFY(dynamic_cast<ShapeContentItem *>(shape));
    // The content reaches beyond the element by the line thickness on each side: with thickness 4,
    // 100 by 20 grows to 108 by 28 and starts at (-4, -4). The element item itself keeps its
    // designed bounds.
    QCOMPARE(shape->boundingRect(), QRectF(-4, -4, 108, 28));
    QCOMPARE(stage.item(13)->currentContentItem()->boundingRect(), QRectF(-3, -3, 106, 26));

    // A state without elements leaves nothing to measure, so the bounds shrink to zero and do not
    // fall back to the element's 40 by 40.
    stage.element(21)->setCurrentState(QStringLiteral("empty"), nullptr);
    QCOMPARE(stage.item(21)->boundingRect(), QRectF(0, 0, 0, 0));
}

void ItemsTest::stateChangesRebuildTheContent()
{
    StagePage stage(fixtureLayers());
    stage.show();
    ElementItem *item = stage.item(21);
    Element *element = stage.element(21);
    // Kept to compare pointers: an update without a state change must leave this very object in
    // place, not build an equal one.
    ContentItem *normal = item->currentContentItem();
    item->updateFromElement();
    QCOMPARE(item->currentContentItem(), normal);

    element->setCurrentState(QStringLiteral("empty"), nullptr);
    QCOMPARE(item->currentContentItem()->name(), QStringLiteral("empty"));
    // A state the document does not have keeps the content.
    element->setCurrentState(QStringLiteral("unknown"), nullptr);
    QCOMPARE(item->currentContentItem()->name(), QStringLiteral("empty"));
    // A change the item made itself does not come back to it.
    element->setCurrentState(QStringLiteral("normal"), item);
    QCOMPARE(item->currentContentItem()->name(), QStringLiteral("empty"));
    // The element is taken away from "normal" first, then set to it again with no source, and this
    // time the item has to follow. The unknown "hover" on the way must not disturb that.
    element->setCurrentState(QStringLiteral("hover"), nullptr);
    element->setCurrentState(QStringLiteral("empty"), nullptr);
    element->setCurrentState(QStringLiteral("normal"), nullptr);
    QCOMPARE(item->currentContentItem()->name(), QStringLiteral("normal"));
}

void ItemsTest::fittedPictureRect_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QRectF>("expected");

    const QString adjusted = QStringLiteral("width=\"%1\" height=\"%2\" isAutoAdjust=\"true\"");
    // The scale is the smaller of 1280 / 400 = 3.2 and 720 / 300 = 2.4. That gives 960 by 720, and
    // half of the 320 left over in width makes x 160.
    QTest::newRow("fits the height")
        << 1280 << 720 << adjusted.arg(400).arg(300) << QRectF(160, 0, 960, 720);
    // Here the width decides: 985 / 400 = 2.4625, so the height is 246.25, expected as 246. The
    // space above comes to a little over 189 and is expected as 189, so the rectangle stays on
    // whole pixels.
    QTest::newRow("fits the width")
        << 985 << 625 << adjusted.arg(400).arg(100) << QRectF(0, 189, 985, 246);
    // The x and y of the style place the element's item on the page, so they do not appear in the
    // picture's rectangle.
    QTest::newRow("not adjusted") << 1280 << 720
                                  << QStringLiteral("x=\"5\" y=\"6\" width=\"40\" height=\"30\"")
                                  << QRectF(0, 0, 40, 30);
}

void ItemsTest::fittedPictureRect()
{
    QFETCH(int, pageWidth);
    QFETCH(int, pageHeight);
    QFETCH(QString, style);
    QFETCH(QRectF, expected);
    StagePage stage(imagePage(style), pageWidth, pageHeight);
    // The file is square on purpose: the expected rectangles follow the proportions of the
    // element's style, not those of the picture.
    stage.writePicture(QStringLiteral("pic"), QSize(8, 8));
    stage.show();
    auto *content = dynamic_cast<ImageContentItem *>(stage.item(1)->currentContentItem());
    QVERIFY(content);
    QCOMPARE(content->imageRect(), expected);
    QCOMPARE(stage.item(1)->imageRect(), expected);
    // The picture itself is scaled to the rectangle; it is not left at 8 by 8 and stretched by a
    // transform.
    QCOMPARE(content->pixmapItem()->pixmap().size(), expected.size().toSize());
    QCOMPARE(content->pixmapItem()->pos(), expected.topLeft());
}

void ItemsTest::missingPictureAsksThenShowsTheErrorPicture()
{
    StagePage stage(imagePage(QStringLiteral("width=\"60\" height=\"40\"")));
    QSignalSpy requests(&stage.scene, &PageGraphicsScene::downloadResourceRequested);
    stage.show();
    auto *content = dynamic_cast<ImageContentItem *>(stage.item(1)->currentContentItem());
    QVERIFY(content);
    // The request goes out as soon as the content is built, with the page, the element's id and
    // the resource name. Until an answer comes the picture item stays hidden.
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<Page *>(), stage.page());
    QCOMPARE(requests.at(0).at(1).toInt(), 1);
    QCOMPARE(requests.at(0).at(2).toString(), QStringLiteral("pic"));
    QVERIFY(!content->pixmapItem()->isVisible());

    // Told that the file is ready while it is still missing, the item neither asks again nor gives
    // up yet.
    stage.item(1)->onResourceReady();
    QCOMPARE(requests.count(), 1);
    QVERIFY(!content->pixmapItem()->isVisible());

    // The second such notice is the one that brings up the error picture, still without another
    // request.
    stage.item(1)->onResourceReady();
    QCOMPARE(requests.count(), 1);
    QVERIFY(content->pixmapItem()->isVisible());
    QCOMPARE(content->pixmapItem()->pixmap().size(), QSize(20, 16));
    // The error picture keeps its own size and is centred: (60 - 20) / 2 = 20 and (40 - 16) / 2 =
    // 12.
    QCOMPARE(content->pixmapItem()->pos(), QPointF(20, 12));

    // A left press on the error picture asks again.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    // Inside the error picture, which covers x 20 to 40 and y 12 to 28.
    press.setScenePos(QPointF(30, 20));
    stage.scene.sendEvent(content, &press);
    QCOMPARE(requests.count(), 2);
    QVERIFY(!content->pixmapItem()->isVisible());

    stage.writePicture(QStringLiteral("pic"), QSize(4, 4));
    // This time the notice goes through the scene, which has to find the item by its element id.
    // The file now exists, so its 4 by 4 picture is scaled to the element's 60 by 40.
    stage.scene.notifyElementResourceReady(1);
    QVERIFY(content->hasImage());
    QVERIFY(content->pixmapItem()->isVisible());
    QCOMPARE(content->pixmapItem()->pixmap().size(), QSize(60, 40));
}

void ItemsTest::picturesKeptUntilClose_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("the page visited again") << false << QColor(Qt::red);
    QTest::newRow("after a close") << true << QColor(Qt::blue);
}

void ItemsTest::picturesKeptUntilClose()
{
    QFETCH(bool, closed);
    QFETCH(QColor, shown);
    const QString layers = imagePage(QStringLiteral("width=\"60\" height=\"40\""));
    StagePage stage(layers);
    stage.writePicture(QStringLiteral("pic"), QSize(8, 8), Qt::red);
    stage.show();
    // Leaving the page removes its items, so the picture shown later can only come from what was
    // kept or from the file. It also has to happen before a reset, which takes the page away.
    stage.scene.setPage(nullptr);
    // A changed file tells whether the picture was read again. It is dated later, as a file
    // written again would be: decoded pictures are known by their file times, which two writes
    // within a moment may share.
    stage.writePicture(QStringLiteral("pic"), QSize(8, 8), Qt::blue);
    QFile file(stage.folder.filePath(QStringLiteral("pic.png")));
    // The time can only be set on an open file, and ReadWrite opens it without cutting off its
    // contents.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    file.close();
    if (closed) {
        // Loading the same document again yields an equal page, so the only difference between the
        // two rows is the close in between.
        stage.lesson.courseware.reset();
        stage.lesson.courseware.loadFromXml(coursewareXml(stageResources() + onePageStory(layers)));
    }
    stage.show();
    auto *content = dynamic_cast<ImageContentItem *>(stage.item(1)->currentContentItem());
    QVERIFY(content && content->hasImage());
    // The middle of the 60 by 40 picture, away from edges where scaling could mix colours.
    QCOMPARE(content->pixmapItem()->pixmap().toImage().pixelColor(30, 20), shown);
}

void ItemsTest::tablePaintsItsPicture()
{
    StagePage stage(
        layerWith(QStringLiteral("<table id=\"1\" res=\"tbl\"><style alpha=\"100\" x=\"2\" y=\"2\" "
                                 "width=\"8\" height=\"4\"/></table>"
                                 "<rect id=\"2\" res=\"shp\"><style alpha=\"100\" x=\"2\" y=\"10\" "
                                 "width=\"8\" height=\"8\"/></rect>"
                                 "<table id=\"3\" res=\"gone\"><style alpha=\"100\" x=\"12\" "
                                 "y=\"2\" width=\"4\" height=\"4\"/></table>")),
        20, 20);
    stage.writePicture(QStringLiteral("tbl"), QSize(2, 2), Qt::red);
    stage.writePicture(QStringLiteral("shp"), QSize(4, 4), Qt::blue);
    stage.show();
    // The canvas starts black, so a white pixel proves that the page's background was painted
    // there. Source and target are the same 20 by 20 rectangle, which makes canvas pixels equal to
    // page coordinates.
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    stage.scene.render(&painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 20, 20));
    painter.end();
    // The table is stretched over its element, the shape's picture centred at its size, and a
    // missing picture draws nothing over the white page.
    QCOMPARE(canvas.pixelColor(2, 2), QColor(Qt::red));
    // The last pixel of the table, which covers x 2 to 9 and y 2 to 5; the next one checked, (10,
    // 6), is already outside.
    QCOMPARE(canvas.pixelColor(9, 5), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(10, 6), QColor(Qt::white));
    // The 4 by 4 picture sits in the middle of the 8 by 8 shape at (2, 10), leaving 2 on each
    // side, so it covers (4, 12) to (7, 15).
    QCOMPARE(canvas.pixelColor(4, 12), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(7, 15), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(3, 11), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(13, 3), QColor(Qt::white));
}

void ItemsTest::saveAndRestoreRound()
{
    StagePage stage(fixtureLayers());
    stage.show();
    ElementItem *item = stage.item(11);
    item->setRotation(12.7);
    item->setOpacity(0.555);
    item->setPos(33, 44);
    stage.element(21)->setCurrentState(QStringLiteral("empty"), nullptr);
    // Transient mouse states are never saved.
    stage.element(21)->setCurrentState(QStringLiteral("hover"), nullptr);
    stage.scene.pageItem()->layerItem(stage.page()->layerAt(2))->hide();
    stage.scene.saveRecords();

    // Everything that was recorded is changed to something else, otherwise the checks would pass
    // without a restore.
    item->setPos(0, 0);
    item->setRotation(0);
    item->setOpacity(1);
    stage.element(21)->setCurrentState(QStringLiteral("normal"), nullptr);
    stage.scene.pageItem()->layerItem(stage.page()->layerAt(2))->show();
    stage.scene.restoreRecords();

    QCOMPARE(item->pos(), QPointF(33, 44));
    // Recorded values are cut, not rounded: 12.7 becomes 12 and 0.555 becomes 0.55.
    QCOMPARE(item->rotation(), 12.0);
    QCOMPARE(item->opacity(), 0.55);
    QCOMPARE(stage.element(11)->recordedWidth, 100);
    QCOMPARE(stage.element(21)->currentState, QStringLiteral("empty"));
    QCOMPARE(stage.item(21)->currentContentItem()->name(), QStringLiteral("empty"));
    // The layer was hidden through its item, and the record has to bring that back as well.
    QVERIFY(!stage.scene.pageItem()->layerItem(stage.page()->layerAt(2))->isVisible());
    // An unchanged item comes back where it was.
    QCOMPARE(stage.item(14)->pos(), QPointF(400, 400));
    QCOMPARE(stage.item(14)->opacity(), 1.0);
}

void ItemsTest::layerVisibility()
{
    StagePage stage(fixtureLayers());
    stage.show();
    QSignalSpy events(&stage.scene, &PageGraphicsScene::eventTriggered);
    // The arguments are the layer's id, whether to show it, and whether to do so exclusively.
    // Showing layer 2 this way hides layer 3, but leaves the base layer alone.
    QVERIFY(stage.scene.setLayerVisible(2, true, true));
    PageGraphicsItem *pageItem = stage.scene.pageItem();
    QVERIFY(pageItem->layerItem(stage.page()->layerAt(0))->isVisible());
    QVERIFY(pageItem->layerItem(stage.page()->layerAt(1))->isVisible());
    QVERIFY(!pageItem->layerItem(stage.page()->layerAt(2))->isVisible());
    // The shown layer is announced first, then the hidden one.
    QCOMPARE(events.count(), 2);
    const auto shown = events.at(0).at(0).value<Event>();
    QCOMPARE(shown.type, int(Event::LayerShown));
    QCOMPARE(shown.pageId, 1);
    QCOMPARE(shown.layerId, 2);
    // A layer event has no element, so this field repeats the layer's id.
    QCOMPARE(shown.elementId, 2);
    QVERIFY(!shown.value.isValid());
    QCOMPARE(events.at(1).at(0).value<Event>().type, int(Event::LayerHidden));
    QCOMPARE(events.at(1).at(0).value<Event>().layerId, 3);

    // Hiding exclusively hides only that layer; the base layer never goes.
    QVERIFY(stage.scene.setLayerVisible(2, false, true));
    QVERIFY(!pageItem->layerItem(stage.page()->layerAt(1))->isVisible());
    // Both other layers are hidden already, so this call adds no event.
    stage.scene.setAllLayersVisible(false);
    QVERIFY(pageItem->layerItem(stage.page()->layerAt(0))->isVisible());
    stage.scene.setLayerVisible(99, true, true);
    // Two events from the first call and one from hiding layer 2. An id that no layer has raises
    // nothing, even when asked to be exclusive.
    QCOMPARE(events.count(), 3);
}

void ItemsTest::hidingALayerItemStopsAndFollows()
{
    StagePage stage(fixtureLayers());
    stage.show();
    Layer *layer = stage.page()->layerAt(2);
    QSignalSpy changes(layer, &Layer::visibleChanged);
    stage.scene.pageItem()->layerItem(layer)->hide();
    QVERIFY(!layer->currentVisible());
    // The layer takes over its item's visibility without signalling it; a signal would send the
    // change back to the item that made it.
    QCOMPARE(changes.count(), 0);
}

void ItemsTest::sameAndNullPage()
{
    StagePage stage(fixtureLayers());
    stage.show();
    ElementItem *item = stage.item(11);
    stage.show();
    // Showing the page that is already shown keeps the items, so pointers to them stay valid and
    // what was changed on them is not lost.
    QCOMPARE(stage.item(11), item);

    stage.scene.setPage(nullptr);
    QVERIFY(stage.scene.items().isEmpty());
    QVERIFY(!stage.item(11));
    // A layer of a page that is no longer shown is treated like no layer, and the value falls back
    // to 1.
    QCOMPARE(stage.scene.maxElementItemZValue(stage.page()->layerAt(0)), 1.0);
    QVERIFY(stage.scene.contentBoundingRect().isEmpty());
    QVERIFY(!stage.scene.setLayerVisible(1, true, false));
}

void ItemsTest::replacingThePageKeepsTheLayersShown()
{
    // A nested page item changes its page in place; the layers it leaves keep their
    // visibility for the next time they are shown.
    StagePage stage(fixtureLayers());
    LoadedCourseware other(coursewareXml(onePageStory(layerWith(QString()))));
    // Declared after both coursewares, so it is destroyed before the pages it has shown.
    PageGraphicsItem item(&stage.factory, &stage.host, nullptr);
    stage.scene.addItem(&item);
    item.setPage(stage.page());
    item.setPage(other.courseware.storyAt(0)->pageAt(0));
    // Removing the layer items must not be recorded as hiding the layer, unlike a direct hide() on
    // a layer item.
    QVERIFY(stage.page()->layerAt(0)->currentVisible());
    item.setPage(stage.page());
    QVERIFY(item.layerItem(stage.page()->layerAt(0))->isVisible());
    // Adding the item gave it to the scene; removing it hands it back, as it lives on the stack
    // here.
    stage.scene.removeItem(&item);
}

void ItemsTest::dyingItemsAnnounceAndReportOnce()
{
    StagePage stage(fixtureLayers());
    stage.show();
    QSignalSpy reports(&stage.scene, &PageGraphicsScene::reportRequested);
    QSignalSpy removed(stage.scene.pageItem(), &PageGraphicsItem::elementItemsRemoved);
    ElementItem *widget = stage.item(41);
    QVERIFY(widget);
    stage.scene.setPage(nullptr);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toInt(), 7);
    QCOMPARE(reports.at(0).at(1).toString(), QStringLiteral("bye"));
    // Each layer with items announced them before they went.
    QCOMPARE(removed.count(), 3);
    // The widget has been deleted by now, so its pointer is only compared and must not be
    // followed.
    QCOMPARE(removed.at(2).at(0).value<QList<ElementItem *>>(), QList<ElementItem *>({ widget }));
}

void ItemsTest::registeredKindIsWired()
{
    StagePage stage(fixtureLayers());
    // Set before show(), because the style sheets are joined when the widget's item is set up.
    stage.host.styleSheet = QStringLiteral("host;");
    stage.show();
    auto *widget = dynamic_cast<FarewellItem *>(stage.item(41));
    QVERIFY(widget);
    QSignalSpy next(&stage.scene, &PageGraphicsScene::nextPageRequested);
    // The item knows only its layer item; that the scene signals once shows that the request is
    // passed on all the way and not doubled.
    emit widget->nextPageRequested();
    QCOMPARE(next.count(), 1);
    // The view's style sheet goes in front of the embedded widget's own.
    QCOMPARE(widget->proxy->widget()->styleSheet(), QStringLiteral("host;own"));
}

void ItemsTest::releaseOnAWebWidgetActivatesIt()
{
    StagePage stage(fixtureLayers());
    stage.show();
    PageGraphicsView view(&stage.scene);
    // Without a frame, aligned to the top left and as large as the page, the view has viewport
    // coordinates that equal scene coordinates.
    view.setFrameShape(QFrame::NoFrame);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(1280, 720);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *widget = dynamic_cast<FarewellItem *>(stage.item(41));
    QVERIFY(widget);
    // Element 41 covers x 900 to 1000 and y 500 to 600, so this click lands inside it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(950, 550));
    QCOMPARE(widget->activations, 1);
    QVERIFY(view.testAttribute(Qt::WA_InputMethodEnabled));
    // No element lies here, so the count has to stay at 1.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 650));
    QCOMPARE(widget->activations, 1);
}

void ItemsTest::proxyPassesEventsOn()
{
    // A plain scene is enough, since the proxy is tested without an element. The scene owns the
    // proxy and the proxy owns the line edit.
    QGraphicsScene scene;
    auto *proxy = new GraphicsProxyWidget;
    auto *edit = new QLineEdit;
    proxy->setWidget(edit);
    scene.addItem(proxy);
    QVERIFY(proxy->graphicsEffect());
    proxy->passMouseThrough = true;
    proxy->passThroughRect = QRectF(0, 0, 10, 10);
    // The first point lies inside the rectangle that lets the mouse through, the second outside
    // it.
    for (const QPointF &at : { QPointF(5, 5), QPointF(20, 5) }) {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setPos(at);
        press.setScenePos(at);
        // Marked as accepted beforehand, so that a press found ignored afterwards was ignored by
        // the proxy.
        press.setAccepted(true);
        scene.sendEvent(proxy, &press);
        // At x 5 the press has to be left to whatever lies below, at x 20 the proxy keeps it.
        QCOMPARE(press.isAccepted(), at.x() > 10);
    }
    proxy->ignoreKeyEvents = true;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The proxy gets the focus first, so that a missing focus cannot be the reason why the key has
    // no effect.
    scene.setFocusItem(proxy);
    scene.sendEvent(proxy, &key);
    QVERIFY(!key.isAccepted());
    // The key must be both ignored and kept from the line edit; either check alone would miss the
    // other.
    QVERIFY(edit->text().isEmpty());
}

// Makes the application object that widgets need. The moc output is included after it because the
// classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(ItemsTest)
#include "tst_items.moc"

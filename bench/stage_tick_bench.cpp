// Baselines: the page scene's own tick and seek (the items without the effect and trigger
// engines) on a second copy of the page; for the paint, a bare QGraphicsScene that draws the same
// picture the same way: the stage's pixmaps with each picture's placement, turn and fade of that
// moment, and the strokes drawn by then kept in one picture that each paint adds the newly shown
// ones to; the building of a bare scene of the same scaled pictures and strokes for the page
// change. The page: 200 elements (a slide, 198 pictures and a whiteboard of 2000 strokes
// over the slide), 600 effects and 50 triggers. Measured alternated with the baseline
// (A B A B ...): PageView::tick (p99 under 2 ms), a raster paint at 1280 x 720 (p99 under 10 ms
// and at most 1.5 times the bare scene's), a seek (under 30 ms) and a page change (under 100 ms,
// p99 at most 1.3 times the bare scene's building, the second visit faster than the first).
// Prints medians with their spread and p99, and the machine's load; exits non-zero over a limit.
#include "benchfigures.h"
#include "stagebenchkit.h"

#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/scriptinterpreter.h"
#include "runtime/story.h"
#include "stage/elementitem.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/imagecontentitem.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pageview.h"
#include "stage/stagehost.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using stagebench::figures;
using stagebench::Figures;
using stagebench::print;

// The slide picture, 198 small pictures and the whiteboard.
constexpr int kElements = 200;
constexpr int kPictureElements = kElements - 1;
constexpr int kPictures = 8;
constexpr int kTriggers = 50;
constexpr int kStrokes = 2000;
constexpr int kPageMs = 30000;
constexpr int kRounds = 600;

// The strokes shown so far, kept in one picture of the device's pixels as the stage keeps its
// board's: a paint draws those shown since the last one into it, then the picture.
class BareKeptStrokes : public QGraphicsItem
{
public:
    explicit BareKeptStrokes(std::vector<QLineF> lines, QPen pen)
        : m_lines(std::move(lines))
        , m_pen(std::move(pen))
        , m_picture(1280, 720, QImage::Format_ARGB32_Premultiplied)
    {
        m_picture.fill(Qt::transparent);
    }
    QRectF boundingRect() const override { return QRectF(0, 0, 1280, 720); }
    void setShown(std::size_t count) { m_shown = count; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (m_drawn < m_shown) {
            QPainter onPicture(&m_picture);
            onPicture.setRenderHints(painter->renderHints());
            onPicture.setPen(m_pen);
            for (; m_drawn < m_shown; ++m_drawn)
                onPicture.drawLine(m_lines[m_drawn]);
        }
        painter->drawImage(QPointF(0, 0), m_picture);
    }

private:
    std::vector<QLineF> m_lines;
    QPen m_pen;
    QImage m_picture;
    std::size_t m_drawn = 0;
    std::size_t m_shown = 0;
};

// Element 0 is the slide the whiteboard's canvas is fitted to.
QRect elementRect(int i)
{
    if (i == 0)
        return QRect(0, 0, 1280, 720);
    return QRect((i % 20) * 62 + 10, (i / 20) * 70 + 10, 56, 60);
}

// The whiteboard's canvas on the slide.
constexpr double kScaleX = 1280.0 / 630, kScaleY = 720.0 / 495;

QString time(int ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Each picture fades in during the first 3 s, turns once in the middle of the page and fades
// out in the last 3 s; the slide has twice as many, so that the page has 600.
QString effects(int i)
{
    QString list;
    for (int round = 0; round < (i == 0 ? 2 : 1); ++round) {
        const int id = 3 * i + 1 + 1000 * round;
        list += QStringLiteral("<eff id=\"%1\" type=\"in\" action=\"fade\" duration=\"500\" "
                               "purpose=\"timeline\" startTime=\"%2\"/><eff id=\"%3\" "
                               "type=\"stress\" action=\"rotation\" duration=\"800\" "
                               "rotation=\"90\" purpose=\"timeline\" startTime=\"%4\"/>"
                               "<eff id=\"%5\" type=\"out\" action=\"fade\" duration=\"500\" "
                               "purpose=\"timeline\" startTime=\"%6\"/>")
                    .arg(id)
                    .arg(time((i * 137) % 2500))
                    .arg(id + 1)
                    .arg(time(3000 + (i * 211) % (kPageMs - 7000)))
                    .arg(id + 2)
                    .arg(time(kPageMs - 3000 + (i * 89) % 2500));
    }
    return QStringLiteral("<effects>%1</effects>").arg(list);
}

// Time triggers that read an element's visibility and a variable, and show or hide layers and
// count in the variable.
QString pageTriggers()
{
    QString list;
    for (int t = 0; t < kTriggers; ++t)
        list += QStringLiteral(
                    "<trigger id=\"%1\"><timeCondition type=\"1\" time=\"%2\"/><cases>"
                    "<case name=\"a\"><expressionCondition><compositeExpression op=\"&amp;&amp;\">"
                    "<expression op=\"==\"><elementOperand id=\"%3\" property=\"visible\"/>"
                    "<valueOperand value=\"true\"/></expression></compositeExpression>"
                    "</expressionCondition><actions><showLayerAction targetId=\"%4\"/>"
                    "<setVariableAction targetId=\"1\" value=\"n + 1\"/></actions></case>"
                    "<case name=\"b\" elseEnabled=\"true\"><actions><hideLayerAction "
                    "targetId=\"%4\"/></actions></case></cases></trigger>")
                    .arg(t + 1)
                    .arg(time(t * (kPageMs / kTriggers) + 100))
                    .arg(t % kElements + 1)
                    .arg(2 + t % 4);
    return list;
}

QString pageXml()
{
    const QString resources = QStringLiteral("<res id=\"wb\" extension=\"json\" url=\"wb.json\"/>")
        + stagebench::pictureResourcesXml(kPictures);
    QString elements;
    for (int i = 0; i < kPictureElements; ++i) {
        elements += stagebench::imageElementXml(i, i % kPictures, elementRect(i), effects(i));
    }
    elements += QStringLiteral("<whiteboard id=\"900\" res=\"wb\"><style/></whiteboard>");
    QString layers;
    for (int l = 2; l <= 5; ++l)
        layers += QStringLiteral("<slideLayer id=\"%1\" index=\"%1\" isBaseLayer=\"false\" "
                                 "visible=\"false\"><elements/></slideLayer>")
                      .arg(l);
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
               "<variables><variable id=\"1\" name=\"n\" type=\"1\" value=\"0\"/></variables>"
               "<resources>%1</resources><chapters><chapter><pages><normalPage id=\"1\" "
               "startTime=\"00:00.000\" endTime=\"%5\" number=\"1\"><slideLayers>"
               "<slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\"><elements>%2"
               "</elements></slideLayer>%3</slideLayers><triggers>%4</triggers></normalPage>"
               "</pages></chapter></chapters><stories><story id=\"1\"><page ref=\"1\" "
               "startTime=\"00:00.000\" endTime=\"%5\"/></story></stories></courseware></kiv>")
        .arg(resources, elements, layers, pageTriggers(), time(kPageMs));
}

// On the whiteboard's canvas of 630 x 495.
QPoint strokeStart(int s)
{
    return QPoint((s * 53) % 590, (s * 29) % 480);
}

int strokeTime(int s)
{
    return s * kPageMs / kStrokes;
}

// Line strokes of five points each (a line item draws the first two), drawn over the page and
// never erased.
QByteArray whiteboardJson()
{
    QByteArray json = "{\"whiteBoardPen\":[";
    for (int s = 0; s < kStrokes; ++s) {
        const int x = strokeStart(s).x(), y = strokeStart(s).y();
        json += QStringLiteral("%1{\"drawtime\":\"%2\",\"type\":3,\"pen\":2,\"color\":"
                               "\"#3050c0\",\"points\":\"%3,%4|%5,%6|%7,%8|%9,%10|%11,%12\"}")
                    .arg(s ? "," : "")
                    .arg(time(strokeTime(s)))
                    .arg(x)
                    .arg(y)
                    .arg(x + 10)
                    .arg(y + 4)
                    .arg(x + 20)
                    .arg(y + 2)
                    .arg(x + 30)
                    .arg(y + 8)
                    .arg(x + 40)
                    .arg(y)
                    .toUtf8();
    }
    return json + "]}";
}

// One copy of the page in a courseware of its own.
struct Lesson
{
    explicit Lesson(const QString &folder)
    {
        courseware.loadFromXml(pageXml());
        courseware.setResourceRootDir(folder);
        script.initialise();
        script.setCurrentPage(page());
    }
    kivqplayer::Page *page() const { return courseware.storyAt(0)->pageAt(0); }

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware { &records };
    kivqplayer::ScriptInterpreter script { &courseware };
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    QTemporaryDir folder;
    const std::vector<QImage> pictures = stagebench::writePictures(QDir(folder.path()), kPictures);
    QFile board(folder.filePath(QStringLiteral("wb.json")));
    if (!board.open(QIODevice::WriteOnly) || board.write(whiteboardJson()) < 0)
        return 2;
    board.close();

    stagebench::QuietHost host;
    kivqplayer::ElementItemFactoryManager factory;
    Lesson shown(folder.path());
    kivqplayer::PageView view(nullptr, &host, nullptr, &shown.script, &factory);
    view.resize(1280, 720);
    Lesson bareCopy(folder.path());
    kivqplayer::PageGraphicsScene itemsOnly(&factory, &host, nullptr);
    itemsOnly.setPage(bareCopy.page());

    const QPen strokePen(QBrush(QColor(0x30, 0x50, 0xc0)), 2 * qMin(kScaleX, kScaleY),
                         Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    std::vector<QLineF> strokeLines;
    for (int s = 0; s < kStrokes; ++s) {
        const auto onSlide = [](QPoint p) { return QPointF(p.x() * kScaleX, p.y() * kScaleY); };
        const QPoint from = strokeStart(s);
        strokeLines.emplace_back(onSlide(from), onSlide(from + QPoint(10, 4)));
    }
    const auto buildBare = [&](QGraphicsScene &scene) {
        scene.addRect(0, 0, 1280, 720, Qt::NoPen, Qt::white)->setZValue(-100);
        for (int i = 0; i < kPictureElements; ++i) {
            stagebench::addBarePicture(scene, pictures[i % kPictures], elementRect(i));
        }
        for (const QLineF &line : strokeLines)
            scene.addLine(line, strokePen)->setZValue(10000);
    };
    std::vector<double> pageTimes, bareBuildTimes;
    for (int round = 0; round < 20; ++round) {
        view.setPage(nullptr);
        pageTimes.push_back(stagebench::timed([&] { view.setPage(shown.page()); }));
        bareBuildTimes.push_back(stagebench::timed([&] {
            QGraphicsScene scene;
            buildBare(scene);
        }));
    }

    // The paint's bare scene: a copy of each of the stage's pictures, set as the stage's is
    // before each paint, and the kept strokes.
    QGraphicsScene bare;
    bare.addRect(0, 0, 1280, 720, Qt::NoPen, Qt::white)->setZValue(-100);
    auto *stage = static_cast<kivqplayer::PageGraphicsScene *>(view.scene());
    std::vector<std::pair<const QGraphicsPixmapItem *, QGraphicsPixmapItem *>> copies;
    for (int i = 0; i < kPictureElements; ++i) {
        kivqplayer::ElementItem *item = stage->elementItem(shown.page()->id(), i + 1, true);
        auto *content = item
            ? dynamic_cast<kivqplayer::ImageContentItem *>(item->currentContentItem())
            : nullptr;
        if (!content || !content->pixmapItem())
            return 2;
        auto *copy = bare.addPixmap(QPixmap());
        copy->setZValue(i);
        copies.emplace_back(content->pixmapItem(), copy);
    }
    auto *keptStrokes = new BareKeptStrokes(strokeLines, strokePen);
    keptStrokes->setZValue(10000);
    bare.addItem(keptStrokes);
    const auto mirrorStage = [&](qint64 at) {
        for (const auto &[original, copy] : copies) {
            if (copy->pixmap().cacheKey() != original->pixmap().cacheKey())
                copy->setPixmap(original->pixmap());
            copy->setOffset(original->offset());
            copy->setTransformationMode(original->transformationMode());
            copy->setTransform(original->sceneTransform());
            copy->setOpacity(original->effectiveOpacity());
            copy->setVisible(original->isVisible());
        }
        std::size_t count = 0;
        while (count < std::size_t(kStrokes) && strokeTime(int(count)) <= at)
            ++count;
        keptStrokes->setShown(count);
    };

    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](QGraphicsScene &scene) {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
    };
    std::vector<double> tickTimes, itemTickTimes, paintTimes, barePaintTimes;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 at = qint64(round) * 40 % kPageMs;
        tickTimes.push_back(stagebench::timed([&] { view.tick(at); }));
        itemTickTimes.push_back(stagebench::timed([&] { itemsOnly.tick(at); }));
        paintTimes.push_back(stagebench::timed([&] { paint(*view.scene()); }));
        mirrorStage(at);
        barePaintTimes.push_back(stagebench::timed([&] { paint(bare); }));
    }
    std::vector<double> seekTimes, itemSeekTimes;
    for (int round = 0; round < 60; ++round) {
        const qint64 at = qint64(round) * 7919 % kPageMs;
        seekTimes.push_back(stagebench::timed([&] { view.seek(at); }));
        itemSeekTimes.push_back(stagebench::timed([&] { itemsOnly.seek(at); }));
    }

    const Figures tick = figures(tickTimes), itemTick = figures(itemTickTimes);
    const Figures paintFigures = figures(paintTimes), barePaint = figures(barePaintTimes);
    const Figures seek = figures(seekTimes), itemSeek = figures(itemSeekTimes);
    const Figures pageChange = figures(pageTimes), bareBuild = figures(bareBuildTimes);
    std::printf("page of %d elements, %d effects, %d triggers, %d strokes; alternated rounds\n",
                kElements, 3 * kPictureElements + 3, kTriggers, kStrokes);
    print("page view tick", tick);
    print("scene tick alone", itemTick);
    print("stage paint 1280 x 720", paintFigures);
    print("bare scene paint", barePaint);
    std::printf("  paint p99 ratio %.2f (at most 1.5)\n", paintFigures.p99 / barePaint.p99);
    print("page view seek", seek);
    print("scene seek alone", itemSeek);
    print("page change", pageChange);
    print("bare scene built", bareBuild);
    std::printf("  page change p99 ratio %.2f (at most 1.3); first visit %.3f ms, second %.3f ms\n",
                pageChange.p99 / bareBuild.p99, pageTimes[0], pageTimes[1]);
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    const bool ok = tick.p99 < 2 && paintFigures.p99 < 10 && paintFigures.p99 <= 1.5 * barePaint.p99
        && seek.p99 < 30 && pageChange.p99 < 100 && pageChange.p99 <= 1.3 * bareBuild.p99
        && pageTimes[1] < pageTimes[0];
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}

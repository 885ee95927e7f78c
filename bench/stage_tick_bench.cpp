// Baselines, each doing the same work as our side in the same run: for the tick and the seek, the
// page scene's own tick or seek (the items without the effect and trigger engines) on a second
// copy of the page, with bare QVariantAnimations of the same 600 effects on its items (made anew
// on a seek, as the engine makes its components) and a bare loop of the same 50 time triggers
// over bare layer items; for the paint, a bare QGraphicsScene that draws the same picture the
// same way: the stage's pixmaps with each picture's placement, turn and fade of that moment, and
// the strokes drawn by then kept in one picture that each paint adds the newly shown ones to; for
// a page change, the building of a bare scene of the same scaled pictures and the strokes kept
// in one picture: on a first visit from the picture files and the recording, on a later one from
// pictures and strokes kept from before, as the stage keeps them. The page: 200 elements (a
// slide, 198 pictures and a whiteboard of 2000 strokes over the slide), 600 effects and 50
// triggers. Measured alternated with the baseline (A B A B ...) in this thread's processor time,
// which the machine's other work does not move: PageView::tick (median and p99), a raster paint
// at 1280 x 720 (p99), a seek (median) and a page change (median of first visits in fresh
// coursewares, median of later visits), each at most a limit times its baseline that fails when
// our side takes 1.5 times as long; and later visits faster than first ones. Prints medians with
// their spread and p99, and the machine's load; exits non-zero over a limit.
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
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using stagebench::figures;
using stagebench::Figures;
using stagebench::print;
using stagebench::timedOnThread;

// The slide picture, 198 small pictures and the whiteboard.
constexpr int kElements = 200;
constexpr int kPictureElements = kElements - 1;
constexpr int kPictures = 8;
constexpr int kTriggers = 50;
constexpr int kStrokes = 2000;
constexpr int kPageMs = 30000;
// Paints every 24 ms and ticks every 8 ms, over 24 s of the page.
constexpr int kPaints = 1000;
constexpr qint64 kPaintStepMs = 24;
constexpr int kTickPasses = 10;
constexpr int kTicks = 3000;
constexpr qint64 kTickMs = 8;
constexpr int kSeeks = 400;
constexpr int kFirstVisits = 30;
constexpr int kLaterVisits = 200;
constexpr double kTickLimit = 1.2;
constexpr double kTickTailLimit = 1.45;
constexpr double kPaintLimit = 1.5;
constexpr double kSeekLimit = 3.8;
constexpr double kFirstVisitLimit = 1.6;
constexpr double kLaterVisitLimit = 6.8;

// The strokes shown so far, kept in one picture of the device's pixels as the stage keeps its
// board's: a paint draws those shown since the last one into it, then the picture.
class BareKeptStrokes : public QGraphicsItem
{
public:
    // Each stroke an item of its own out of the scene, as the stage's board keeps its strokes.
    BareKeptStrokes(const std::vector<QLineF> &lines, const QPen &pen)
    {
        for (const QLineF &line : lines) {
            m_strokes.push_back(std::make_unique<QGraphicsLineItem>(line));
            m_strokes.back()->setPen(pen);
            m_strokes.back()->hide();
        }
    }
    QRectF boundingRect() const override { return QRectF(0, 0, 1280, 720); }
    void setShown(std::size_t count)
    {
        for (std::size_t i = 0; i < m_strokes.size(); ++i)
            m_strokes[i]->setVisible(i < count);
    }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Made at the first paint, as the stage's board makes its own.
        if (m_picture.isNull()) {
            m_picture = QImage(1280, 720, QImage::Format_ARGB32_Premultiplied);
            m_picture.fill(Qt::transparent);
        }
        if (m_drawn < m_strokes.size() && m_strokes[m_drawn]->isVisible()) {
            QPainter onPicture(&m_picture);
            onPicture.setRenderHints(painter->renderHints());
            for (; m_drawn < m_strokes.size() && m_strokes[m_drawn]->isVisible(); ++m_drawn) {
                onPicture.setPen(m_strokes[m_drawn]->pen());
                onPicture.drawLine(m_strokes[m_drawn]->line());
            }
        }
        painter->drawImage(QPointF(0, 0), m_picture);
    }

private:
    std::vector<std::unique_ptr<QGraphicsLineItem>> m_strokes;
    QImage m_picture;
    std::size_t m_drawn = 0;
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

// One timeline effect of a picture and what it does to the item.
struct TimedEffect
{
    const char *type;
    const char *action;
    const char *more;
    stagebench::BareAnimations::Timing timing;
};

// Each picture fades in during the first 3 s, turns once in the middle of the page and fades
// out in the last 3 s; the slide has each twice, so that the page has 600.
std::vector<TimedEffect> timedEffects(int i)
{
    using Bare = stagebench::BareAnimations;
    std::vector<TimedEffect> list;
    for (int round = 0; round < (i == 0 ? 2 : 1); ++round) {
        list.push_back({ "in", "fade", "", { (i * 137) % 2500, 500, Bare::Opacity, 0.0, 1.0 } });
        list.push_back({ "stress",
                         "rotation",
                         "rotation=\"90\"",
                         { 3000 + (i * 211) % (kPageMs - 7000), 800, Bare::Rotation, 0.0, 90.0 } });
        list.push_back({ "out",
                         "fade",
                         "",
                         { kPageMs - 3000 + (i * 89) % 2500, 500, Bare::Opacity, 1.0, 0.0 } });
    }
    return list;
}

QString effects(int i)
{
    QString list;
    const std::vector<TimedEffect> timed = timedEffects(i);
    for (std::size_t k = 0; k < timed.size(); ++k) {
        const TimedEffect &effect = timed[k];
        // The slide's second round takes ids 1000 on.
        const int id = 3 * i + 1 + 1000 * int(k / 3) + int(k % 3);
        list += QStringLiteral("<eff id=\"%1\" type=\"%2\" action=\"%3\" duration=\"%4\" %5 "
                               "purpose=\"timeline\" startTime=\"%6\"/>")
                    .arg(id)
                    .arg(QLatin1String(effect.type), QLatin1String(effect.action))
                    .arg(effect.timing.duration)
                    .arg(QLatin1String(effect.more), time(int(effect.timing.start)));
    }
    return QStringLiteral("<effects>%1</effects>").arg(list);
}

// Trigger t's time, the element whose visibility it reads and the layer it shows or hides.
int triggerTime(int t)
{
    return t * (kPageMs / kTriggers) + 100;
}
int triggerElement(int t)
{
    return t % kElements + 1;
}
int triggerLayer(int t)
{
    return 2 + t % 4;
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
                    .arg(time(triggerTime(t)))
                    .arg(triggerElement(t))
                    .arg(triggerLayer(t));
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

// The bare animations of the page's effects on the items of a scene of it.
std::vector<stagebench::BareAnimations::Effect> bareEffects(kivqplayer::PageGraphicsScene &scene,
                                                            const kivqplayer::Page &page)
{
    std::vector<stagebench::BareAnimations::Effect> list;
    for (int i = 0; i < kPictureElements; ++i) {
        QGraphicsItem *item = scene.elementItem(page.id(), i + 1, true);
        for (const TimedEffect &effect : timedEffects(i)) {
            list.push_back({ item, effect.timing });
        }
    }
    return list;
}

// The page's time triggers done bare over bare layers: once its time has come, each shows its
// layer and counts when its element is visible, and hides the layer otherwise.
class BareTriggers
{
public:
    BareTriggers(kivqplayer::PageGraphicsScene &scene, const kivqplayer::Page &page)
    {
        for (QGraphicsRectItem *&layer : m_layers) {
            layer = m_layerScene.addRect(0, 0, 1280, 720);
            layer->hide();
        }
        for (int t = 0; t < kTriggers; ++t) {
            m_triggers.push_back({ triggerTime(t),
                                   scene.elementItem(page.id(), triggerElement(t), true),
                                   m_layers[std::size_t(triggerLayer(t) - 2)] });
        }
    }

    void tick(qint64 at)
    {
        run(m_last, at);
        m_last = at;
    }

    // Every trigger whose time has come runs again, as on a seek.
    void seek(qint64 at)
    {
        m_count = 0;
        run(-1, at);
        m_last = at;
    }

private:
    struct Trigger
    {
        qint64 time;
        const QGraphicsItem *element;
        QGraphicsItem *layer;
    };

    void run(qint64 after, qint64 upTo)
    {
        for (const Trigger &trigger : m_triggers) {
            if (trigger.time <= after || trigger.time > upTo)
                continue;
            const bool visible = trigger.element && trigger.element->isVisible();
            trigger.layer->setVisible(visible);
            m_count += visible;
        }
    }

    QGraphicsScene m_layerScene;
    std::array<QGraphicsRectItem *, 4> m_layers {};
    std::vector<Trigger> m_triggers;
    qint64 m_last = -1;
    int m_count = 0;
};

// The strokes of a recording in the form whiteboardJson writes, each as the line its first two
// points make on the slide.
std::vector<QLineF> recordedLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<QLineF> lines;
    const QJsonArray strokes
        = QJsonDocument::fromJson(file.readAll()).object().value("whiteBoardPen").toArray();
    for (const QJsonValue &stroke : strokes) {
        const QStringList points
            = stroke.toObject().value("points").toString().split(QLatin1Char('|'));
        std::vector<QPointF> onSlide;
        for (const QString &point : points) {
            const QStringList xy = point.split(QLatin1Char(','));
            onSlide.emplace_back(xy.value(0).toDouble() * kScaleX,
                                 xy.value(1).toDouble() * kScaleY);
        }
        if (onSlide.size() >= 2)
            lines.emplace_back(onSlide[0], onSlide[1]);
    }
    return lines;
}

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
    // Seen by a view as the page view's scene is, so that its changes are tracked alike.
    QGraphicsView itemsView(&itemsOnly);
    itemsView.resize(1280, 720);

    const QPen strokePen(QBrush(QColor(0x30, 0x50, 0xc0)), 2 * qMin(kScaleX, kScaleY),
                         Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const std::vector<QLineF> strokeLines = recordedLines(board.fileName());
    if (strokeLines.size() != std::size_t(kStrokes))
        return 2;
    // A first visit of the bare page reads its pictures and its recording; each picture file is
    // scaled once for each size it is shown at, as the stage's pictures are kept.
    const auto buildBareFromFiles = [&](QGraphicsScene &scene) {
        scene.addRect(0, 0, 1280, 720, Qt::NoPen, Qt::white)->setZValue(-100);
        QHash<QString, QPixmap> scaled;
        for (int i = 0; i < kPictureElements; ++i) {
            const QString file = folder.filePath(QStringLiteral("p%1.png").arg(i % kPictures));
            const QRect r = elementRect(i);
            const QString key = QStringLiteral("%1:%2x%3").arg(file).arg(r.width()).arg(r.height());
            auto found = scaled.find(key);
            if (found == scaled.end()) {
                found = scaled.insert(
                    key,
                    QPixmap::fromImage(QImage(file).scaled(r.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation)));
            }
            stagebench::addScaledPicture(scene, *found, r);
        }
        scene.addItem(new BareKeptStrokes(recordedLines(board.fileName()), strokePen));
    };
    // A later visit has them all from before.
    std::vector<QPixmap> keptPictures;
    for (int i = 0; i < kPictureElements; ++i) {
        keptPictures.push_back(QPixmap::fromImage(pictures[i % kPictures].scaled(
            elementRect(i).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    const auto buildBareKept = [&](QGraphicsScene &scene) {
        scene.addRect(0, 0, 1280, 720, Qt::NoPen, Qt::white)->setZValue(-100);
        for (int i = 0; i < kPictureElements; ++i)
            stagebench::addScaledPicture(scene, keptPictures[std::size_t(i)], elementRect(i));
        scene.addItem(new BareKeptStrokes(strokeLines, strokePen));
    };

    std::vector<double> firstTimes, bareFirstTimes;
    for (int round = -1; round < kFirstVisits; ++round) {
        Lesson fresh(folder.path());
        kivqplayer::PageView freshView(nullptr, &host, nullptr, &fresh.script, &factory);
        freshView.resize(1280, 720);
        const double ours = timedOnThread([&] { freshView.setPage(fresh.page()); });
        const double bare = timedOnThread([&] {
            QGraphicsScene scene;
            buildBareFromFiles(scene);
        });
        // The first round is the process's first page of all.
        if (round >= 0) {
            firstTimes.push_back(ours);
            bareFirstTimes.push_back(bare);
        }
    }
    view.setPage(shown.page());
    std::vector<double> laterTimes, bareLaterTimes;
    for (int round = 0; round < kLaterVisits; ++round) {
        view.setPage(nullptr);
        laterTimes.push_back(timedOnThread([&] { view.setPage(shown.page()); }));
        bareLaterTimes.push_back(timedOnThread([&] {
            QGraphicsScene scene;
            buildBareKept(scene);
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
    std::vector<double> paintTimes, barePaintTimes;
    for (int round = 0; round < kPaints; ++round) {
        const qint64 at = qint64(round) * kPaintStepMs;
        view.tick(at);
        paintTimes.push_back(timedOnThread([&] { paint(*view.scene()); }));
        mirrorStage(at);
        barePaintTimes.push_back(timedOnThread([&] { paint(bare); }));
    }
    // Passes over the page, each from the page shown anew: the machine's quick and slow spells
    // fall on many passes rather than decide one.
    std::vector<double> tickTimes, bareTickTimes;
    for (int pass = 0; pass < kTickPasses; ++pass) {
        view.setPage(nullptr);
        view.setPage(shown.page());
        itemsOnly.setPage(nullptr);
        itemsOnly.setPage(bareCopy.page());
        stagebench::BareAnimations passAnimations(bareEffects(itemsOnly, *bareCopy.page()));
        BareTriggers passTriggers(itemsOnly, *bareCopy.page());
        for (int round = 0; round < kTicks; ++round) {
            const qint64 at = qint64(round) * kTickMs;
            tickTimes.push_back(timedOnThread([&] { view.tick(at); }));
            bareTickTimes.push_back(timedOnThread([&] {
                itemsOnly.tick(at);
                passAnimations.tick(at);
                passTriggers.tick(at);
            }));
        }
    }
    stagebench::BareAnimations animations(bareEffects(itemsOnly, *bareCopy.page()));
    BareTriggers triggers(itemsOnly, *bareCopy.page());
    std::vector<double> seekTimes, bareSeekTimes;
    for (int round = 0; round < kSeeks; ++round) {
        const qint64 at = qint64(round) * 7919 % kPageMs;
        seekTimes.push_back(timedOnThread([&] { view.seek(at); }));
        bareSeekTimes.push_back(timedOnThread([&] {
            itemsOnly.stop();
            itemsOnly.setOriginState();
            itemsOnly.seek(at);
            animations.seek(at);
            triggers.seek(at);
        }));
    }

    const Figures tick = figures(tickTimes), bareTick = figures(bareTickTimes);
    // Not the p99: about 1 % of our ticks make the components of effects that begin, and the
    // machine's spells decide on which side of that step the p99 falls.
    const double tickP98 = benchfigures::percentile(tickTimes, 0.98);
    const double bareTickP98 = benchfigures::percentile(bareTickTimes, 0.98);
    const Figures paintFigures = figures(paintTimes), barePaint = figures(barePaintTimes);
    const Figures seek = figures(seekTimes), bareSeek = figures(bareSeekTimes);
    const Figures first = figures(firstTimes), bareFirst = figures(bareFirstTimes);
    const Figures later = figures(laterTimes), bareLater = figures(bareLaterTimes);
    std::printf("page of %d elements, %d effects, %d triggers, %d strokes; alternated rounds, "
                "times on this thread's processor\n",
                kElements, 3 * kPictureElements + 3, kTriggers, kStrokes);
    print("page view tick", tick);
    print("bare tick", bareTick);
    print("stage paint 1280 x 720", paintFigures);
    print("bare scene paint", barePaint);
    print("page view seek", seek);
    print("bare seek", bareSeek);
    print("page change, first visit", first);
    print("bare scene from the files", bareFirst);
    print("page change, later visit", later);
    print("bare scene from kept parts", bareLater);
    const bool faster = later.spread.median < first.spread.median;
    std::printf("  later visits %s than first ones\n", faster ? "faster" : "NOT FASTER");
    const bool ok = stagebench::withinLimits({
                        { "tick median", tick.spread.median / bareTick.spread.median, kTickLimit },
                        { "tick p98", tickP98 / bareTickP98, kTickTailLimit },
                        { "paint p99", paintFigures.p99 / barePaint.p99, kPaintLimit },
                        { "seek median", seek.spread.median / bareSeek.spread.median, kSeekLimit },
                        { "first visit median", first.spread.median / bareFirst.spread.median,
                          kFirstVisitLimit },
                        { "later visit median", later.spread.median / bareLater.spread.median,
                          kLaterVisitLimit },
                    })
        && faster;
    std::printf("%s\n", benchfigures::machineLoad().c_str());
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}

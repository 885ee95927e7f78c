// Baselines: a bare QPainter that draws one picture of the same polylines with the same pens,
// drawn once, on the same white 1280 x 720 raster image; for the first paint after a seek back,
// which the stage makes anew from a picture it keeps of each stroke, a bare QPainter that fills
// one picture from a bare picture of each stroke's polylines, each drawn once, and draws it; and
// a bare loop that shows and hides as many bare items of a bare scene by the same time rule.
// Measured, alternated with the baselines (A B A B ...) in this thread's processor time, which
// the machine's other work does not move: painting a whiteboard of 2000 brush strokes with
// pressures through the stage's scene, both the first paint after a seek back (p99 at most 1.25
// times its baseline's) and a repaint of the strokes already kept (p99 at most 1.5 times), and
// setCurrentTime over those strokes, every one flipping (p99 at most 1.3 times the bare
// loop's). Each limit fails when our side takes 1.5 times as long. Prints medians with their
// spread and p99, and the machine's load; exits non-zero over a limit.
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsscene.h"
#include "stage/whiteboardbrushitem.h"
#include "stage/whiteboardcontaineritem.h"

#include "model/whitedata.h"

#include "stagebenchkit.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using namespace stagebench;

constexpr int kStrokes = 2000;
constexpr int kPoints = 16;
constexpr int kPaintRounds = 400;
constexpr int kTimeRounds = 400;
constexpr qint64 kAllShown = 70000;
constexpr double kSeekBackLimit = 1.25;
constexpr double kKeptLimit = 1.5;
constexpr double kTimeLimit = 1.3;

QString pageXml()
{
    return QStringLiteral(
        "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
        "<resources><res id=\"wb\" extension=\"json\" url=\"wb.json\"/></resources>"
        "<chapters><chapter><pages><normalPage id=\"1\" startTime=\"00:00.000\" "
        "endTime=\"01:30.000\" number=\"1\"><slideLayers><slideLayer id=\"1\" "
        "isBaseLayer=\"true\" visible=\"true\"><elements><whiteboard id=\"1\" res=\"wb\">"
        "<style/></whiteboard></elements></slideLayer></slideLayers></normalPage></pages>"
        "</chapter></chapters><stories><story id=\"1\"><page ref=\"1\" startTime=\"00:00.000\" "
        "endTime=\"01:30.000\"/></story></stories></courseware></kiv>");
}

// Strokes wandering over the recording's 630 x 495 canvas, one every 30 ms.
QByteArray recording()
{
    QRandomGenerator random(19);
    const char *colours[] = { "#e53935", "#1e88e5", "#43a047", "#212121" };
    QByteArray json = "{\"whiteBoardPen\":[";
    for (int s = 0; s < kStrokes; ++s) {
        double x = random.bounded(600.0), y = random.bounded(470.0);
        QStringList points, pressures;
        for (int p = 0; p < kPoints; ++p) {
            points << QStringLiteral("%1,%2").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1);
            if (p + 1 < kPoints)
                pressures << QString::number(0.3 + random.bounded(0.7), 'f', 2);
            x = qBound(0.0, x + random.bounded(16.0) - 8, 630.0);
            y = qBound(0.0, y + random.bounded(16.0) - 8, 495.0);
        }
        const int ms = s * 30;
        json += QStringLiteral("%1{\"type\":2,\"drawtime\":\"%2:%3.%4\",\"color\":\"%5\","
                               "\"pen\":2,\"brushsize\":3,\"canvaswidth\":630,"
                               "\"points\":\"%6\",\"pressures\":\"%7\"}")
                    .arg(s ? "," : "")
                    .arg(ms / 60000)
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                    .arg(colours[s % 4], points.join('|'), pressures.join('|'))
                    .toUtf8();
    }
    return json + "]}";
}

struct BarePiece
{
    QPolygonF line;
    QPen pen;
};

// A stroke's own picture and where on the canvas it goes.
struct BareStroke
{
    QImage picture;
    QPoint at;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("wb.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(recording()) <= 0)
        return 2;
    file.close();

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(pageXml());
    courseware.setResourceRootDir(folder.path());
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene stage(&factory, nullptr, nullptr);
    stage.setSceneRect(0, 0, 1280, 720);
    // As the page view's scene is: the stage keeps no index of its items.
    stage.setItemIndexMethod(QGraphicsScene::NoIndex);
    kivqplayer::Page *page = courseware.storyAt(0)->pageAt(0);
    stage.setPage(page);
    auto *board = static_cast<kivqplayer::WhiteBoardContainerItem *>(
        stage.elementItem(page->id(), 1, true));
    if (!board || board->strokeItems().size() != kStrokes)
        return 2;
    stage.tick(kAllShown);

    // The same polylines with the same pens, in scene coordinates, and each stroke's own bare
    // picture of them at the canvas's pixels, drawn once.
    std::vector<BarePiece> bare;
    std::vector<BareStroke> bareStrokes;
    for (kivqplayer::WhiteBoardBaseItem *item : board->strokeItems()) {
        auto *brush = static_cast<kivqplayer::WhiteBoardBrushItem *>(item);
        QPen pen(QBrush(QColor(QString::fromStdString(brush->node().color))), 1, Qt::SolidLine,
                 Qt::SquareCap, Qt::BevelJoin);
        const QTransform toScene = brush->sceneTransform();
        const std::size_t first = bare.size();
        QRectF area;
        for (const auto &piece : brush->pieces()) {
            pen.setWidthF(piece.width);
            bare.push_back({ toScene.map(piece.line), pen });
            const double margin = piece.width;
            area |= bare.back().line.boundingRect().adjusted(-margin, -margin, margin, margin);
        }
        const QRect pixels = area.toAlignedRect() & QRect(0, 0, 1280, 720);
        if (pixels.isEmpty())
            continue;
        BareStroke stroke { QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied),
                            pixels.topLeft() };
        stroke.picture.fill(Qt::transparent);
        QPainter painter(&stroke.picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-pixels.topLeft());
        for (std::size_t i = first; i < bare.size(); ++i) {
            painter.setPen(bare[i].pen);
            painter.drawPolyline(bare[i].line);
        }
        painter.end();
        bareStrokes.push_back(std::move(stroke));
    }

    const std::string loadBefore = benchfigures::machineLoad();
    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const auto paintStage = [&] {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        stage.render(&painter, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
    };
    // The bare polylines drawn once into a picture of their own, as a board keeps its strokes.
    QImage barePicture(1280, 720, QImage::Format_ARGB32_Premultiplied);
    barePicture.fill(Qt::transparent);
    {
        QPainter painter(&barePicture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const BarePiece &piece : bare) {
            painter.setPen(piece.pen);
            painter.drawPolyline(piece.line);
        }
    }
    const auto paintBarePicture = [&] {
        QPainter painter(&canvas);
        painter.fillRect(QRect(0, 0, 1280, 720), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 0), barePicture);
    };
    // After a seek back the picture is made anew from the strokes' own pictures.
    const auto paintBareStrokes = [&] {
        barePicture.fill(Qt::transparent);
        {
            QPainter onPicture(&barePicture);
            for (const BareStroke &stroke : bareStrokes)
                onPicture.drawImage(stroke.at, stroke.picture);
        }
        paintBarePicture();
    };
    // The first seek back makes the stage's pictures of the strokes.
    board->setCurrentTime(0);
    paintStage();
    board->setCurrentTime(kAllShown);
    paintStage();
    std::vector<double> firstTimes, stageTimes, bareComposedTimes, barePictureTimes;
    for (int round = 0; round < kPaintRounds; ++round) {
        // A seek back to the start and forward again: the board's kept strokes are drawn anew.
        board->setCurrentTime(0);
        paintStage();
        board->setCurrentTime(kAllShown);
        firstTimes.push_back(timedOnThread(paintStage));
        bareComposedTimes.push_back(timedOnThread(paintBareStrokes));
        stageTimes.push_back(timedOnThread(paintStage));
        barePictureTimes.push_back(timedOnThread(paintBarePicture));
    }

    // As many bare items under one parent, with the strokes' times.
    QGraphicsScene bareScene;
    auto *parent = bareScene.addRect(0, 0, 1280, 720);
    struct BareItem
    {
        QGraphicsItem *item;
        int drawTime, eraseTime;
    };
    std::vector<BareItem> bareItems;
    for (kivqplayer::WhiteBoardBaseItem *item : board->strokeItems()) {
        auto *rect = new QGraphicsRectItem(item->boundingRect(), parent);
        rect->setVisible(item->isVisible());
        bareItems.push_back({ rect, item->node().drawTime, item->node().eraseTime });
    }
    std::vector<double> timeTimes, bareTimeTimes;
    for (int round = 0; round < kTimeRounds; ++round) {
        const qint64 time = round % 2 ? kAllShown : 0;
        timeTimes.push_back(timedOnThread([&] { board->setCurrentTime(time); }));
        bareTimeTimes.push_back(timedOnThread([&] {
            for (const BareItem &bareItem : bareItems) {
                bareItem.item->setVisible(
                    bareItem.drawTime <= time
                    && (bareItem.eraseTime == 0 || time <= bareItem.eraseTime));
            }
        }));
    }
    const std::string loadAfter = benchfigures::machineLoad();

    const Figures first = figures(firstTimes), painted = figures(stageTimes);
    const Figures bareComposed = figures(bareComposedTimes),
                  barePictured = figures(barePictureTimes);
    const Figures times = figures(timeTimes), bareTimesFigures = figures(bareTimeTimes);
    std::printf("whiteboard of %d strokes of %d points, %zu pieces; times on this thread's "
                "processor; %s, then %s\n",
                kStrokes, kPoints, bare.size(), loadBefore.c_str(), loadAfter.c_str());
    std::printf("paint at 1280 x 720, %d rounds alternated\n", kPaintRounds);
    print("stage paint, seek back", first);
    print("bare picture from strokes'", bareComposed);
    print("stage repaint, kept", painted);
    print("bare picture", barePictured);
    std::printf("setCurrentTime, every stroke flipping, %d rounds alternated\n", kTimeRounds);
    print("setCurrentTime", times);
    print("bare visibility loop", bareTimesFigures);
    const bool ok = stagebench::withinLimits({
        { "seek-back paint p99", first.p99 / bareComposed.p99, kSeekBackLimit },
        { "kept repaint p99", painted.p99 / barePictured.p99, kKeptLimit },
        { "setCurrentTime p99", times.p99 / bareTimesFigures.p99, kTimeLimit },
    });
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}

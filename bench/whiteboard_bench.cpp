// Baselines: a bare QPainter that draws the same precomputed polylines with the same pens on the
// same white 1280 x 720 raster image; a bare QPainter that draws one picture of those polylines,
// drawn once, on it; and a bare loop that shows and hides as many bare items of a bare scene by
// the same time rule. Measured, alternated with the baselines (A B A B ...): painting a
// whiteboard of 2000 brush strokes with pressures through the stage's scene, both the first
// paint after a seek back (p99 at most 0.25 times the bare polylines') and a repaint of the
// strokes already kept (p99 at most 1.5 times the bare picture's), and setCurrentTime over
// those strokes, every one flipping (p99 under 0.5 ms). Prints medians with their spread and p99,
// and the machine's load; exits non-zero over a limit.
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
constexpr int kPaintRounds = 100;
constexpr int kTimeRounds = 400;
constexpr qint64 kAllShown = 70000;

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

    // The same polylines with the same pens, in scene coordinates.
    std::vector<BarePiece> bare;
    for (kivqplayer::WhiteBoardBaseItem *item : board->strokeItems()) {
        auto *brush = static_cast<kivqplayer::WhiteBoardBrushItem *>(item);
        QPen pen(QBrush(QColor(QString::fromStdString(brush->node().color))), 1, Qt::SolidLine,
                 Qt::SquareCap, Qt::BevelJoin);
        const QTransform toScene = brush->sceneTransform();
        for (const auto &piece : brush->pieces()) {
            pen.setWidthF(piece.width);
            bare.push_back({ toScene.map(piece.line), pen });
        }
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
    std::vector<double> firstTimes, stageTimes, bareTimes, barePictureTimes;
    for (int round = 0; round < kPaintRounds; ++round) {
        // A seek back to the start and forward again: the board's kept strokes are drawn anew.
        board->setCurrentTime(0);
        paintStage();
        board->setCurrentTime(kAllShown);
        firstTimes.push_back(timed(paintStage));
        stageTimes.push_back(timed(paintStage));
        barePictureTimes.push_back(timed([&] {
            QPainter painter(&canvas);
            painter.fillRect(QRect(0, 0, 1280, 720), Qt::white);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawImage(QPointF(0, 0), barePicture);
        }));
        bareTimes.push_back(timed([&] {
            QPainter painter(&canvas);
            painter.fillRect(QRect(0, 0, 1280, 720), Qt::white);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const BarePiece &piece : bare) {
                painter.setPen(piece.pen);
                painter.drawPolyline(piece.line);
            }
        }));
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
        timeTimes.push_back(timed([&] { board->setCurrentTime(time); }));
        bareTimeTimes.push_back(timed([&] {
            for (const BareItem &bareItem : bareItems) {
                bareItem.item->setVisible(
                    bareItem.drawTime <= time
                    && (bareItem.eraseTime == 0 || time <= bareItem.eraseTime));
            }
        }));
    }
    const std::string loadAfter = benchfigures::machineLoad();

    const Figures first = figures(firstTimes), painted = figures(stageTimes);
    const Figures barePainted = figures(bareTimes), barePictured = figures(barePictureTimes);
    const Figures times = figures(timeTimes), bareTimesFigures = figures(bareTimeTimes);
    std::printf("whiteboard of %d strokes of %d points, %zu pieces; %s, then %s\n", kStrokes,
                kPoints, bare.size(), loadBefore.c_str(), loadAfter.c_str());
    std::printf("paint at 1280 x 720, %d rounds alternated\n", kPaintRounds);
    print("stage paint, seek back", first);
    print("stage repaint, kept", painted);
    print("bare polylines", barePainted);
    print("bare picture of them", barePictured);
    std::printf("  p99 ratios %.2f after a seek back to the bare polylines (at most 0.25), %.2f "
                "kept to the bare picture (at most 1.5)\n",
                first.p99 / barePainted.p99, painted.p99 / barePictured.p99);
    std::printf("setCurrentTime, every stroke flipping, %d rounds alternated\n", kTimeRounds);
    print("setCurrentTime", times);
    print("bare visibility loop", bareTimesFigures);
    std::printf("  p99 %.3f ms (under 0.5)\n", times.p99);
    const bool ok = first.p99 <= 0.25 * barePainted.p99 && painted.p99 <= 1.5 * barePictured.p99
        && times.p99 < 0.5;
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}

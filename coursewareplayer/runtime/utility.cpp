/*
 * Turns stored lesson data into values the runtime can use: it classifies type and state names,
 * parses packed number lists, loads whiteboard recordings and places a page's image. The loader is
 * the main path: it reads a JSON file, converts each node's times with the time helper, fills its
 * point and pressure lists with the two parsers, and hands the node to the board. The board's
 * loaded flag is the only state that lasts between calls.
 */
#include "utility.h"

#include "page.h"

#include "base/utility.h"
#include "logstream.h"
#include "model/element.h"
#include "model/elementlist.h"
#include "model/elementwhiteboard.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/propertylayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace kivqplayer::utility {

namespace {

constexpr int kBrush = 2;

} // namespace

// Exact, case-sensitive lookup in a set built on the first call. No name is in both this set and
// the line set, so a type is never a shape and a line at once.
bool isShapeElementType(const QString &type)
{
    static const QSet<QString> kinds { "arrow",         "circle",    "rect",
                                       "roundRectHint", "roundRect", "triangle",
                                       "circleHint",    "star",      "bidirectionalArrow",
                                       "rectHint" };
    return kinds.contains(type);
}

bool isLineElementType(const QString &type)
{
    static const QSet<QString> kinds {
        "line",    "oneArrowLine", "twoArrowLine", "oneSegmentLine", "twoSegmentLine",
        "bracket", "arc",          "oneArrowArc",  "lineSegment",    "twoArrowArc"
    };
    return kinds.contains(type);
}

// Code 2 and unknown codes fall to the default, so a caller must expect an empty name.
QString changedElementProperty(int change)
{
    switch (change) {
    case 0:
        return QStringLiteral("visible");
    case 1:
        return QStringLiteral("text");
    case 3:
        return QStringLiteral("state");
    case 4:
        return QStringLiteral("checked");
    default:
        return QString();
    }
}

bool isRecordableState(const QString &state)
{
    return !state.isEmpty() && state != QLatin1String("hover") && state != QLatin1String("pressed")
        && state != QLatin1String("dragOver");
}

// A value that is no string goes on as an empty text, so a missing member and an empty one convert
// alike.
int timeTextToMilliseconds(const QJsonValue &value)
{
    return kivqbase::utility::stringToMilliseconds(value.isString() ? value.toString() : QString());
}

// The vector is not cleared first. "1,2|3|4,5" adds (1,2) and (4,5); a field that is no number
// becomes 0.
void parseStrPoints(const QString &text, std::vector<kiv::PointF> &points)
{
    for (const QString &piece : text.split(QLatin1Char('|'))) {
        const QStringList fields = piece.split(QLatin1Char(','));
        if (fields.size() == 2)
            points.push_back(kiv::PointF { fields[0].toDouble(), fields[1].toDouble() });
    }
}

// The result can exceed the count appended: "0.5||0.7" adds two numbers and returns 3, and an
// empty text adds none but returns 1, because splitting it still gives one empty piece.
int parseStrPressures(const QString &text, std::vector<double> &pressures)
{
    const QStringList pieces = text.split(QLatin1Char('|'));
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            pressures.push_back(piece.toDouble());
    }
    return pieces.size();
}

bool initWhiteBoardFromFile(kiv::ElementWhiteBoard &board, const QString &path, qint64 pageStart)
{
    // A second call must not add the same nodes again.
    if (board.loaded)
        return true;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        kivqbase::logStream(0) << "Can't open the file!" << path;
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    // Text that is not a JSON object gives no nodes, yet the board still ends up loaded. A file
    // that cannot be opened leaves the flag unset, so a later call tries again.
    const QJsonArray nodes = document.isObject()
        ? document.object().value(QLatin1String("whiteBoardPen")).toArray()
        : QJsonArray();
    for (const QJsonValue &value : nodes) {
        const QJsonObject object = value.toObject();
        kiv::WhiteData node;
        const int drawTime = timeTextToMilliseconds(object.value(QLatin1String("drawtime")));
        const QJsonValue erase = object.value(QLatin1String("erasetime"));
        // Tested before converting, since an empty text would convert to -1 and end up as a
        // negative erase time instead of 0.
        const bool erased = erase.isString() && !erase.toString().isEmpty();
        node.eraseTime = erased ? static_cast<int>(timeTextToMilliseconds(erase) - pageStart) : 0;
        // Recording times become offsets from the page start: a node drawn at 65000 on a page
        // starting at 60000 gets 5000.
        node.drawTime = static_cast<int>(drawTime - pageStart);
        node.text = object.value(QLatin1String("text")).toString().toStdString();
        node.color = object.value(QLatin1String("color")).toString().toStdString();
        node.penWidth = object.value(QLatin1String("pen")).toDouble();
        node.kind = object.value(QLatin1String("type")).toInt();
        node.fontSize = object.value(QLatin1String("font")).toInt();
        parseStrPoints(object.value(QLatin1String("points")).toString(), node.points);
        // Pressures and canvas width are read for brush nodes alone; a brush without a numeric
        // size gets 3.
        if (node.kind == kBrush) {
            node.brushSize = object.value(QLatin1String("brushsize")).toDouble(3.0);
            parseStrPressures(object.value(QLatin1String("pressures")).toString(), node.pressures);
            node.canvasWidth = object.value(QLatin1String("canvaswidth")).toDouble();
        }
        board.AddNode(node.drawTime, node);
    }
    board.loaded = true;
    return true;
}

QRectF calcFirstImageRect(const Page &page)
{
    const kiv::PropertyLayout *chosen = nullptr;
    const kiv::Page *model = page.value();
    for (int i = 0; i < model->GetLayerCount(); ++i) {
        const kiv::ElementList &elements = model->GetLayerAt(i)->GetElementList();
        for (int j = 0; j < elements.GetElementCount(); ++j) {
            const kiv::Element *element = elements.GetElementAt(j);
            if (element->GetTypeName() == "image") {
                chosen = element->GetLayout();
                // Leaves only this layer's loop, so an image in a later layer replaces the choice.
                break;
            }
        }
    }
    if (!chosen)
        return QRectF(0, 0, 0, 0);
    if (!chosen->isAutoAdjust)
        return QRectF(chosen->x, chosen->y, chosen->width, chosen->height);
    // Both sizes are divisors below.
    if (chosen->width == 0 || chosen->height == 0)
        return QRectF(0, 0, 0, 0);
    const int pageWidth = page.width();
    const int pageHeight = page.height();
    // Fits to the page height first, then to the width if that overflows. On a 1280 by 720 page, a
    // 400 by 400 image becomes 720 by 720 at x 280; a 1600 by 400 one would be 2880 wide, so it
    // becomes 1280 by 320 at y 200.
    int width = static_cast<int>(double(pageHeight) / chosen->height * chosen->width);
    int height = pageHeight;
    if (pageWidth < width) {
        width = pageWidth;
        height = qMin(pageHeight,
                      static_cast<int>(double(pageWidth) / chosen->width * chosen->height));
    }
    return QRectF((pageWidth - width) / 2, (pageHeight - height) / 2, width, height);
}

} // namespace kivqplayer::utility

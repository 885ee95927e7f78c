#pragma once

#include "model/pointf.h"

#include <QRectF>
#include <QString>

#include <vector>

class QJsonValue;

namespace kiv {
class ElementWhiteBoard;
}

namespace kivqplayer {

class Page;

// Stateless helpers the runtime objects and the stage share. GUI thread only.
namespace utility {

bool isShapeElementType(const QString &type);
bool isLineElementType(const QString &type);
// The script property of an element change code: "visible", "text", "state", "checked", or
// an empty text.
QString changedElementProperty(int change);
// Transient mouse states ("hover", "pressed", "dragOver") and the empty name are not kept.
bool isRecordableState(const QString &state);
// A recording's time text in milliseconds; -1 for an empty text or a value that is no string.
int timeTextToMilliseconds(const QJsonValue &value);
// Appends the points of "x,y|x,y..."; pieces without exactly two fields are skipped.
void parseStrPoints(const QString &text, std::vector<kiv::PointF> &points);
// Appends the non-empty pieces of "p|p..." as numbers; returns the number of pieces.
int parseStrPressures(const QString &text, std::vector<double> &pressures);
// Reads a whiteboard recording into the element once; false when the file cannot be opened.
bool initWhiteBoardFromFile(kiv::ElementWhiteBoard &board, const QString &path, qint64 pageStart);
// The rectangle of the first image of the last layer that has one, fitted into the page when
// the image adjusts itself; empty when there is none.
QRectF calcFirstImageRect(const Page &page);

} // namespace utility

} // namespace kivqplayer

#pragma once

#include <QEasingCurve>
#include <QJsonObject>
#include <QString>
#include <Qt>

namespace kivqbase::utility {

// From the first "//" at or after the eighth character on, every run of slashes becomes one;
// the scheme's "//" stays.
QString formatUrl(const QString &url);
// The text after the last "/", or the whole text without one.
QString fileNameFromUrl(const QString &url);
// The URL unchanged when it is absolute (http or https, any case); otherwise joined to the
// base with exactly one "/" between them when both are non-empty.
QString spliceFullUrl(const QString &base, const QString &url);
// The decimal text of a JSON number member with every digit of a 64-bit integer; empty when
// the member is not a number.
QString getJsonLongNumber(const QJsonObject &object, const QString &key);
bool isAudioSuffix(const QString &extension);
bool isVideoSuffix(const QString &extension);
// The "*.qss" files of a folder in file-name order, except "_win" ones, joined; empty when
// the folder does not exist.
QString getStyleSheet(const QString &folder);
// 1 InQuad (reverse: InOutQuad), 2 OutQuad (reverse: OutInQuad), 3 InOutQuad, else Linear.
QEasingCurve generateEasingCurve(int code, bool reverse);
// 0 solid, 1 dash, 2 dot, else no pen.
Qt::PenStyle toQtPenStyle(int type);
// "m:s.ms" to milliseconds: -1 for an empty text, 0 with fewer than two parts.
int stringToMilliseconds(const QString &text);

} // namespace kivqbase::utility

#pragma once

#include "corvane_sdk_export.h"

#include <QColor>
#include <QString>

namespace qcorvane {

namespace utility {

// The hardware address of the first interface that is up, running, not a loopback and has a
// usable address; else the id kept in the store "device.db" beside the data root, made there
// once. Never fails: a store that cannot be used gives a fresh UUID.
CORVANE_SDK_EXPORT QString getDeviceID();
// The URL with every "//" after the first one turned into "/".
CORVANE_SDK_EXPORT QString formatUrl(const QString &url);
// The ".qss" files of a folder whose names hold no "_win", in name order, joined.
CORVANE_SDK_EXPORT QString getStyleSheet(const QString &directory);
// The colour of the first "background-color:" entry in rgb or rgba form; transparent black
// when there is none that reads.
CORVANE_SDK_EXPORT QColor getBackgroundColor(const QString &styleSheet);
// bytes / unitBytes with one decimal, the unit right after it.
CORVANE_SDK_EXPORT QString sizeText(qint64 bytes, qint64 unitBytes, const QString &unit);

} // namespace utility

} // namespace qcorvane

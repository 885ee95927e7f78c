/*
 * Builds the font from its arguments on each call, so text can be cut before any widget shows it.
 */
#include "elidedtext.h"

#include <QFontMetrics>

namespace qcorvane {

QString elidedText(const QString &text, int pixelSize, int width, int flags, int weight)
{
    QFont font(QStringLiteral("PingFang SC"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width, flags);
}

} // namespace qcorvane

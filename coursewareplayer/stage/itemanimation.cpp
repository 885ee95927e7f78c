/*
 * Turns the animated value into a translucent black text colour for the target and signals when
 * the animation stops or runs.
 */
#include "itemanimation.h"

#include <QColor>
#include <QWidget>

namespace kivqplayer {

ItemAnimation::ItemAnimation(QWidget *target, const QByteArray &propertyName)
    : m_target(target)
    , m_propertyName(propertyName)
{
    // Lets the signals carry the animation pointer through queued connections.
    qRegisterMetaType<ItemAnimation *>("kivqplayer::ItemAnimation*");
}

void ItemAnimation::updateCurrentValue(const QVariant &value)
{
    if (!m_target || m_propertyName != "safe_watermark")
        return;
    // At 125 and at 875 the alpha is 15, and its peak at 250 and 750 is 30 of 255. Values between
    // those two set nothing, so the last style stays.
    const int v = value.toInt();
    int alpha;
    if (v >= 0 && v <= 250)
        alpha = int(v / 250.0 * 30);
    else if (v >= 750 && v <= 1000)
        alpha = int((1000 - v) / 250.0 * 30);
    else
        return;
    QColor colour(Qt::black);
    colour.setAlpha(alpha);
    m_target->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name(QColor::HexArgb)));
}

void ItemAnimation::updateState(QAbstractAnimation::State newState,
                                QAbstractAnimation::State oldState)
{
    QVariantAnimation::updateState(newState, oldState);
    if (newState == QAbstractAnimation::Stopped)
        emit stopped(this);
    else if (newState == QAbstractAnimation::Running)
        emit running(this);
}

} // namespace kivqplayer

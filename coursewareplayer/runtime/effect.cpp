/*
 * Reads the fields of a document effect through a pointer that may be null, so callers can query a
 * view without testing it first. Most getters use one of two helpers taking a pointer to member;
 * the others test the pointer themselves. Field values are not cached, so a view shows later
 * changes to the document effect and must not be used after that effect is gone.
 */
#include "effect.h"

#include "model/effect.h"

#include <limits>

namespace kivqplayer {

namespace {

// T is deduced from both the member and the fallback, so their types must match exactly; this is
// why enum constants are cast to int by the callers.
template<typename T> T field(const kiv::Effect *effect, T kiv::Effect::*member, T fallback)
{
    return effect ? effect->*member : fallback;
}

QString text(const kiv::Effect *effect, std::string kiv::Effect::*member)
{
    return effect ? QString::fromStdString(effect->*member) : QString();
}

} // namespace

int Effect::id() const
{
    return field(m_effect, &kiv::Effect::id, 0);
}
int Effect::type() const
{
    // An empty view answers Enter, which is also a real type, so test value() to detect an empty
    // view.
    return field(m_effect, &kiv::Effect::type, int(kiv::Effect::Enter));
}
int Effect::effectValue() const
{
    return field(m_effect, &kiv::Effect::action, int(kiv::Effect::Unset));
}
qint64 Effect::time() const
{
    return m_effect ? m_effect->startTime : 0;
}
int Effect::duration() const
{
    return field(m_effect, &kiv::Effect::duration, 0);
}
int Effect::totalDuration() const
{
    if (!m_effect)
        return 0;
    // The 64-bit total is capped at the int maximum: 3000000000 becomes 2147483647, where a plain
    // cast would typically turn negative.
    const std::int64_t total = m_effect->GetTotalDuration();
    return total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(total);
}
QString Effect::direction() const
{
    return text(m_effect, &kiv::Effect::direction);
}
QString Effect::resId() const
{
    return text(m_effect, &kiv::Effect::res);
}
QString Effect::textBgColor() const
{
    return text(m_effect, &kiv::Effect::textBgColor);
}
QString Effect::textColorChanged() const
{
    return text(m_effect, &kiv::Effect::textColorChanged);
}
int Effect::startLetter() const
{
    return field(m_effect, &kiv::Effect::startLetter, 0);
}
int Effect::endLetter() const
{
    return field(m_effect, &kiv::Effect::endLetter, 0);
}
int Effect::typeMode() const
{
    return field(m_effect, &kiv::Effect::textTypeMode, 0);
}
int Effect::pointCount() const
{
    return m_effect ? m_effect->GetPointCount() : 0;
}
QPoint Effect::pointAt(int index) const
{
    if (!m_effect)
        return QPoint();
    const kiv::Point point = m_effect->GetPointAt(index);
    return QPoint(point.x, point.y);
}
int Effect::holdTime() const
{
    // The fallback of -1 keeps an empty view apart from an effect whose hold time is 0.
    return field(m_effect, &kiv::Effect::holdTime, -1);
}
bool Effect::useHoldTime() const
{
    return field(m_effect, &kiv::Effect::useHoldTime, false);
}
int Effect::purpose() const
{
    return field(m_effect, &kiv::Effect::purpose, int(kiv::Effect::Timeline));
}
int Effect::moveType() const
{
    return field(m_effect, &kiv::Effect::moveType, 0);
}
int Effect::beginPosType() const
{
    return field(m_effect, &kiv::Effect::beginPosType, 0);
}
int Effect::endPosType() const
{
    return field(m_effect, &kiv::Effect::endPosType, 0);
}
int Effect::rotation() const
{
    return field(m_effect, &kiv::Effect::rotation, 360);
}
int Effect::repeatCount() const
{
    return field(m_effect, &kiv::Effect::repeatCount, 0);
}
bool Effect::isReverse() const
{
    return field(m_effect, &kiv::Effect::isReverse, false);
}
bool Effect::isRepeatSound() const
{
    return field(m_effect, &kiv::Effect::isRepeatSound, false);
}
int Effect::easingCurve() const
{
    return field(m_effect, &kiv::Effect::easingCurve, 0);
}

bool sortByTime(const Effect &a, const Effect &b)
{
    // Must stay a strict comparison: std::sort needs equal times to give false both ways, and <=
    // would make its behaviour undefined. An empty view compares as time 0.
    return a.time() < b.time();
}

} // namespace kivqplayer

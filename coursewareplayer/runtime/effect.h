#pragma once

#include <QPoint>
#include <QString>

namespace kiv {
class Effect;
}

namespace kivqplayer {

// A read-only view of one animation effect of an element; an empty view answers defaults.
class Effect
{
public:
    explicit Effect(kiv::Effect *effect = nullptr)
        : m_effect(effect)
    {
    }

    int id() const;
    // 0 enter, 1 exit, 2 emphasis.
    int type() const;
    // The kind; -1 for an empty view.
    int effectValue() const;
    qint64 time() const;
    int duration() const;
    int totalDuration() const;
    QString direction() const;
    QString resId() const;
    QString textBgColor() const;
    QString textColorChanged() const;
    int startLetter() const;
    // The letter after the last one.
    int endLetter() const;
    int typeMode() const;
    int pointCount() const;
    // (0, 0) out of range.
    QPoint pointAt(int index) const;
    int holdTime() const;
    bool useHoldTime() const;
    // 1 when a trigger starts the effect.
    int purpose() const;
    int moveType() const;
    int beginPosType() const;
    int endPosType() const;
    int rotation() const;
    int repeatCount() const;
    bool isReverse() const;
    bool isRepeatSound() const;
    int easingCurve() const;
    kiv::Effect *value() const { return m_effect; }

private:
    kiv::Effect *m_effect;
};

// Earlier start first.
bool sortByTime(const Effect &a, const Effect &b);

} // namespace kivqplayer

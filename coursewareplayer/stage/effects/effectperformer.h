#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace kivqplayer {

class EffectComponent;
class EffectComponentFactory;
class ElementItem;

// Runs the component of a triggered effect by the clock, stepping it every 25 ms, and keeps
// it between runs of the same effect. Neither the factory nor the item is owned; the item
// must outlive the performer. GUI thread only.
class EffectPerformer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(EffectPerformer)

public:
    // Milliseconds of a monotonic clock.
    using TimeSource = std::function<qint64()>;

    EffectPerformer(EffectComponentFactory *factory, ElementItem *item, QObject *parent = nullptr);
    ~EffectPerformer() override;

    // Replaces the clock "now" is read from.
    void setTimeSource(TimeSource now);

    // Restarts the effect from its beginning, with its sound. An id the element lacks, or a
    // kind no component plays, leaves the performer without a component.
    void start(int effectId);
    void stop();
    void gotoEnd();
    void restore();

    // 0 without a component.
    int state() const;
    int effectId() const;
    int effectValue() const;
    // -1 without a component.
    int effectType() const;
    // 0 without an item.
    int elementId() const;
    ElementItem *item() const { return m_item; }
    EffectComponent *component() const { return m_component; }

    // The page offset at which the engine performed the effect.
    void setExcuteTime(qint64 time) { m_excuteTime = time; }
    qint64 excuteTime() const { return m_excuteTime; }
    // The engine's count of performs when it performed the effect.
    void setPerformTime(int time) { m_performTime = time; }
    int performTime() const { return m_performTime; }

    bool isSoundPlaying() const;
    void stopSound();

private:
    void onTimeout();

    EffectComponentFactory *m_factory;
    ElementItem *m_item;
    EffectComponent *m_component = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_startTime = 0;
    qint64 m_excuteTime = 0;
    int m_performTime = 0;
    TimeSource m_now;
};

} // namespace kivqplayer

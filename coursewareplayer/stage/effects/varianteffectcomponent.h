#pragma once

#include "effectcomponent.h"

class QVariant;
class QVariantAnimation;

namespace kivqplayer {

// An effect that animates one value of the whole item (opacity, scale, rotation, position):
// its animation writes every value into the item, and the engine or a performer sets the
// animation's time on every step. A stop writes the final value.
class VariantEffectComponent : public EffectComponent
{
public:
    using EffectComponent::EffectComponent;
    ~VariantEffectComponent() override;

    int state() const override { return m_state; }
    bool canRestore() const override { return m_restorable; }
    void start(bool withSound) override;
    void pause() override;
    void resume() override;
    void stop(bool hard) override;
    void restore() override;
    // With repeats the time runs over each period again; a repeating sound restarts during
    // the first 200 ms of every later period.
    void setCurrentTime(qint64 ms) override;
    void gotoEnd() override;

    // Made with its key values on first use.
    QVariantAnimation *getAnimation();
    // Null before the first start.
    QVariantAnimation *animation() const { return m_animation; }

protected:
    // Key values, easing curve and duration.
    virtual void initValue(QVariantAnimation &animation) = 0;
    // Writes one value into the item: on every time the animation is set to, so that the item
    // follows the time even where something else changed it meanwhile.
    virtual void onValueChanged(const QVariant &value) = 0;
    // The picture before the run, once a restore has stopped the animation.
    virtual void restorePicture() { }
    // The state before the stop, for the kinds' own stop.
    int stopAnimation(bool hard);

private:
    QVariantAnimation *m_animation = nullptr;
    int m_state = Stopped;
    bool m_restorable = false;
};

} // namespace kivqplayer

#pragma once

#include "effectcomponent.h"
#include "wipegraphicseffect.h"

#include <QPointer>

namespace kivqplayer {

// The wipe: reveals the item through a WipeGraphicsEffect installed for the time of a run.
// After a stop the item is whole and shown; a restore hides it, as often as it is asked.
class WipeEffectComponent : public EffectComponent
{
public:
    using EffectComponent::EffectComponent;
    ~WipeEffectComponent() override;

    int state() const override { return m_state; }
    bool canRestore() const override { return m_restorable; }
    void start(bool withSound) override;
    void pause() override;
    void resume() override;
    void stop(bool hard) override;
    void restore() override;
    void setCurrentTime(qint64 ms) override;

    // Null outside a run, or once the item dropped it.
    WipeGraphicsEffect *graphicsEffect() const { return m_graphicsEffect; }

private:
    void removeGraphicsEffect();

    int m_state = Stopped;
    QPointer<WipeGraphicsEffect> m_graphicsEffect;
    bool m_restorable = false;
};

} // namespace kivqplayer

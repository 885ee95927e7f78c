#pragma once

#include "runtime/effect.h"

#include <QtGlobal>

namespace kiv {
class EngineMediaPlayer;
}

namespace kivqplayer {

class Element;
class ElementItem;

// Plays one effect of one element item: shows the effect at any offset from its start, plays
// its sound, and can be started, paused, resumed, stopped, sent to its end and restored to the
// picture before it ran. States: 0 stopped, 1 paused, 2 running. The item is not owned and
// must outlive the component. GUI thread only.
class EffectComponent
{
public:
    enum State { Stopped = 0, Paused = 1, Running = 2 };

    EffectComponent(ElementItem *item, const Effect &effect);
    EffectComponent(const EffectComponent &) = delete;
    EffectComponent &operator=(const EffectComponent &) = delete;
    virtual ~EffectComponent();

    virtual int state() const = 0;
    // Whether restore() has something to undo.
    virtual bool canRestore() const = 0;
    // Prepares the first frame on the first start after construction or a stop.
    virtual void start(bool withSound);
    virtual void pause();
    virtual void resume();
    // A hard stop also ends the sound.
    virtual void stop(bool hard);
    virtual void restore() = 0;
    virtual void setCurrentTime(qint64 ms) = 0;
    // The final picture without the sound.
    virtual void gotoEnd();

    ElementItem *item() const { return m_item; }
    // The item's element; null without an item.
    Element *element() const;
    const Effect &effect() const { return m_effect; }
    // The running length: the effect's duration until the engine or a performer sets it.
    int duration() const { return m_duration; }
    void setDuration(int ms) { m_duration = ms; }

    // Nothing without a resource, a file or address for it, or a media engine.
    void playSound();
    void stopSound();
    bool isSoundPlaying() const;
    // The player of the sound; null until the first sound and after a hard stop.
    kiv::EngineMediaPlayer *soundPlayer() const { return m_soundPlayer; }
    bool isInterrupted() const { return m_interrupted; }
    void setInterrupted(bool interrupted) { m_interrupted = interrupted; }
    // The run that the page offset t falls in; 0 without repeats.
    int currentRepeatIndex(qint64 t) const;

protected:
    virtual void init();
    // Shown at the element's alpha, or hidden at opacity 0.01.
    void showItem();
    void hideItem();
    // The element's alpha as an opacity; 1 without an element.
    double elementOpacity() const;
    // A repeating sound starts again in the first 200 ms of every period after the first; ms is
    // the time from the start, offset the time into the period.
    void repeatSound(qint64 ms, qint64 offset);

private:
    kiv::EngineMediaPlayer *m_soundPlayer = nullptr;
    ElementItem *m_item;
    Effect m_effect;
    int m_duration;
    bool m_initialised = false;
    bool m_interrupted = false;
};

} // namespace kivqplayer

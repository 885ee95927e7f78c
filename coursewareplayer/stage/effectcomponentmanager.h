#pragma once

#include "effects/effectcomponentfactory.h"
#include "effects/effectperformer.h"

#include "runtime/effectlist.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

namespace kiv {
class Effect;
}

namespace kivqplayer {

class EffectComponent;
class Element;
class ElementItem;
class Page;
class PageGraphicsItem;
class PageGraphicsScene;

// The effect engine of the current page. Timeline effects (purpose 0) start by themselves
// when the page offset reaches them and follow the offset on every tick; triggered effects
// (purpose 1) run through a performer each, by the clock, when a trigger performs them. It
// sets the elements' picture at the page start and after a seek to any offset, decides which
// effects of an element interrupt each other, skips effects that would change nothing, holds
// text emphases for their hold time and keeps the state of dynamic panels that triggered
// effects showed or hid. It is the factory of every component. The scene is not owned; items
// that the scene removes must be handed to removeEffectsByElementItems before they are
// deleted. Unknown kinds, missing items and effect ids an element lacks are skipped without a
// message. GUI thread only.
class EffectComponentManager : public QObject, public EffectComponentFactory
{
    Q_OBJECT
    Q_DISABLE_COPY(EffectComponentManager)

public:
    explicit EffectComponentManager(PageGraphicsScene *scene, QObject *parent = nullptr);
    ~EffectComponentManager() override;

    PageGraphicsScene *scene() const { return m_scene; }
    Page *page() const { return m_page; }
    qint64 currentTime() const { return m_currentTime; }
    // The clock the performers read "now" from, theirs and those made later.
    void setTimeSource(EffectPerformer::TimeSource now);

    EffectComponent *create(ElementItem *item, const Effect &effect) override;

    // Clears, then takes the page (null allowed) and its elements with their effects.
    void setPage(Page *page);
    // Stops and deletes every component and performer.
    void clear();
    // Hides what enters later or by a trigger, and the letter ranges that do.
    void setBeginState();
    void setBeginFill();
    // The text fills as they stand at page offset t.
    void dealFill(qint64 t);
    void tick(qint64 t);
    // Brings every element to its picture at page offset t.
    void seek(qint64 t);
    void stopForSeek(qint64 t);
    void pause();
    void resume();
    void stop();

    void performEffect(int pageId, int elementId, int effectId);
    void restoreEffect(int pageId, int elementId, int effectId);
    void gotoEndEffect(int pageId, int elementId, int effectId);
    // Ends the running letter-range effects of a text, before its text is replaced.
    void interruptElementTextEffect(int pageId, int elementId);
    // Drops the performers and timeline components of the items.
    void removeEffectsByElementItems(const QList<ElementItem *> &items);
    // Notes into every text element the text fills applied, for the page's records.
    void recordFillText();

    // The kind of an effect of an element of the page; 0 when either is missing.
    int getEffectValue(int elementId, int effectId) const;
    // What a kind changes on an element of that type, as bits: opacity 0x1, scale 0x10,
    // rotation 0x100, text 0x1000, wipe clip 0x10000, position 0x100000.
    static int getEffectChangedProperty(const QString &elementType, int kind);
    // Whether two kinds on one element change something in common.
    static bool needInterrupt(const QString &elementType, int runningKind, int newKind);
    // Whether the effect would change anything on the item now.
    bool isPremiseCondition(ElementItem &item, int effectId) const;
    // A dynamic panel that its close button or a triggered effect showed or hid.
    static bool forceDynamicPanelVisible(const Element *element);
    // The text emphases that may hold their result for a while.
    static bool supportHoldTime(int kind);

    // Null when absent.
    EffectComponent *effectComponent(int effectId) const;
    EffectPerformer *effectPerformer(const ElementItem *item, int effectId) const;
    const QList<EffectComponent *> &timelineComponents() const { return m_components; }
    const QList<EffectPerformer *> &performers() const { return m_performers; }

private:
    // One element of the page with its effects by start time; made once per page.
    struct Entry
    {
        Element *element;
        EffectList effects;
        // Those on the time line that may run: purpose not 1, start at or after 0.
        QList<Effect> timeline;
        bool text;
        bool panel;
    };

    // The effect with the id among the element's; empty when none.
    Effect getElementEffect(const Element *element, int effectId) const;
    const Entry *entry(int elementId) const;
    ElementItem *itemOf(const Entry &entry);
    bool premise(ElementItem &item, const Effect &effect) const;
    EffectComponent *timelineComponent(const Effect &effect) const;
    // A component of the span's length, appended; null for a kind no component plays.
    EffectComponent *addTimelineComponent(ElementItem *item, const Effect &effect);

    void interruptEffects(int elementId, int effectId);
    void interruptTriggeredEffects(int elementId, int effectId, qint64 time);
    void startEffects(qint64 t);
    void doTick(qint64 t);
    void dealHoldTime(qint64 t, const Entry &entry, const Effect &effect);

    void hideElementAtBegin();
    void hidePartText(qint64 t);
    void setCurrentState(qint64 t);
    void clearTimelineEffect();
    void hideElementAtCurrentTime(qint64 t);
    void clearPerformEffects(qint64 t);
    void seekEffects(qint64 t);
    void applyPerformEffects(qint64 from, qint64 to);

    void resetTextFill();
    void restoreTextFill();
    void applyTriggerTextFill();
    void applyTimelineTextFill(qint64 t, bool filled);

    PageGraphicsScene *m_scene;
    Page *m_page = nullptr;
    QList<EffectComponent *> m_components;
    QList<EffectPerformer *> m_performers;
    int m_performSequence = 0;
    qint64 m_currentTime = 0;
    qint64 m_lastAppliedTime = 0;
    EffectPerformer::TimeSource m_now;

    QVector<Entry> m_entries;
    QHash<int, int> m_entryById;
    QHash<const Element *, int> m_entryOf;
    QHash<const kiv::Effect *, EffectComponent *> m_componentOf;
    // The items of the entries, found once for the page item they were found in.
    QHash<const Element *, ElementItem *> m_items;
    const PageGraphicsItem *m_itemsOf = nullptr;
    bool m_itemsFound = false;
};

// Performed earlier first.
bool comparePerformersTime(const EffectPerformer *a, const EffectPerformer *b);

} // namespace kivqplayer

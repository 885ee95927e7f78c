/*
 * Plays the effects of one page: timeline effects as components driven by the page time, triggered
 * ones as performers started on request. setPage lists the effects of each element; tick then
 * starts, moves and ends the components, while performEffect makes performers and stamps them with
 * the time of the last tick and a running number. A seek deletes the components and rebuilds the
 * state at the new time, applying earlier performers along with the timeline effects. Starting an
 * effect first ends those on the same element that change the same property. The manager deletes
 * its components and performers itself, and must drop them before their items go.
 */
#include "effectcomponentmanager.h"
#include "dynamicpanelelementitem.h"
#include "elementitem.h"
#include "pagegraphicsitem.h"
#include "pagegraphicsscene.h"

#include "effects/animatedeffectcomponents_p.h"
#include "effects/effectutility.h"
#include "effects/texteffectcomponents_p.h"
#include "effects/wipeeffectcomponent.h"

#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"
#include "runtime/page.h"
#include "runtime/textelement.h"

#include "model/effect.h"

#include "textutility.h"

#include <QColor>
#include <QMap>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace kivqplayer {

namespace {

using Kind = kiv::Effect::Kind;

// A timeline effect starts this much ahead of its start time.
constexpr qint64 kLeadMs = 50;
// The span of an effect that lasts no time.
constexpr int kShortestSpanMs = 100;

// Never 0 for an effect without length, so that its start window is not empty and its component
// has a duration: at 2000 ms it ends at 2100.
int spanOf(const Effect &effect)
{
    const int total = effect.totalDuration();
    return total == 0 ? kShortestSpanMs : total;
}

bool isTextType(const QString &type)
{
    return type == QLatin1String("text");
}

QString typeOf(const ElementItem *item)
{
    return item ? item->elementType() : QString();
}

int elementIdOf(const EffectComponent *component)
{
    const Element *element = component->element();
    return element ? element->id() : 0;
}

// Both letters at 0 stand for the whole text, as premise() also takes them.
bool hasLetterRange(const Effect &effect)
{
    return effect.startLetter() != 0 || effect.endLetter() != 0;
}

bool isPartTextEnter(const Effect &effect)
{
    return effect.value() && kivqbase::text_utility::isPartTextEnterEffect(*effect.value());
}

bool isPartTextOut(const Effect &effect)
{
    return effect.value() && kivqbase::text_utility::isPartTextOutEffect(*effect.value());
}

// Wider than a test for Timeline: any purpose but Triggered passes. The begin state and the hiding
// on a seek ask for Timeline itself.
bool isTimeline(const Effect &effect)
{
    return effect.purpose() != kiv::Effect::Triggered;
}

// Timeline effects that may run: those with a place on the page's time line.
bool runsOnTimeline(const Effect &effect)
{
    return isTimeline(effect) && effect.time() >= 0;
}

// An entrance or exit whose value is unset does nothing to visibility and is left out.
bool isEnterOrExit(const Effect &effect)
{
    return (effect.type() == kiv::Effect::Enter || effect.type() == kiv::Effect::Exit)
        && effect.effectValue() != Kind::Unset;
}

// 0 for an element that is no dynamic panel.
int panelState(const Element *element)
{
    const auto *panel = dynamic_cast<const DynamicPanelElement *>(element);
    return panel ? panel->panelVisibilityState : 0;
}

// Without this a video would play on after its exit. The type of a null item is an empty string,
// so the test fails before the item is used.
void pauseLeavingVideo(ElementItem *item, const Effect &effect)
{
    if (effect.type() == kiv::Effect::Exit && typeOf(item) == QLatin1String("video")
        && item->isPlaying())
        item->pause();
}

} // namespace

// Compares the running numbers given by performEffect, not times, so performers started within the
// same tick still have an order.
bool comparePerformersTime(const EffectPerformer *a, const EffectPerformer *b)
{
    return a->performTime() < b->performTime();
}

EffectComponentManager::EffectComponentManager(PageGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
{
}

EffectComponentManager::~EffectComponentManager()
{
    clear();
}

// Kept as well as handed on, because performEffect gives it to performers made later.
void EffectComponentManager::setTimeSource(EffectPerformer::TimeSource now)
{
    m_now = std::move(now);
    for (EffectPerformer *performer : qAsConst(m_performers))
        performer->setTimeSource(m_now);
}

// The caller owns the result and must expect null, which is given for a null item, an effect
// without a value and a kind that no component plays. A text gets the letter-wise fade only when
// the effect covers part of it; otherwise it fades as a whole like any other item.
EffectComponent *EffectComponentManager::create(ElementItem *item, const Effect &effect)
{
    if (!item || !effect.value())
        return nullptr;
    const bool text = isTextType(item->elementType());
    switch (effect.type()) {
    case kiv::Effect::Enter:
        switch (effect.effectValue()) {
        case Kind::FadeIn:
        case Kind::FadeInAtOnce:
            if (text && isPartTextEnter(effect))
                return new TextFadeEffectComponent(item, effect);
            return new FadeInEffectComponent(item, effect);
        case Kind::WipeIn:
            return new WipeEffectComponent(item, effect);
        case Kind::ZoomIn:
            return new FadeZoomInEffectComponent(item, effect);
        case Kind::Typewriter:
            return new TypewriteEffectComponent(item, effect);
        case Kind::TextFill:
            return new TextFillEffectComponent(item, effect);
        default:
            return nullptr;
        }
    case kiv::Effect::Exit:
        switch (effect.effectValue()) {
        case Kind::FadeOut:
        case Kind::FadeOutAtOnce:
            if (text && isPartTextOut(effect))
                return new TextFadeEffectComponent(item, effect);
            return new FadeOutEffectComponent(item, effect);
        case Kind::ZoomOut:
            return new ZoomEffectComponent(item, effect, true);
        default:
            return nullptr;
        }
    case kiv::Effect::Emphasis:
        switch (effect.effectValue()) {
        case Kind::Spark:
            if (text)
                return new TextSparkEffectComponent(item, effect);
            return new SparkEffectComponent(item, effect);
        case Kind::Rotation:
            return new RotateEffectComponent(item, effect);
        case Kind::Move:
            return new MoveEffectComponent(item, effect);
        case Kind::TextColourChange:
            return new ColorEffectComponent(item, effect);
        case Kind::TextUnderline:
            return new UnderlineEffectComponent(item, effect);
        case Kind::TextHighlight:
            return new HighlightEffectComponent(item, effect);
        case Kind::TextBold:
            return new BoldEffectComponent(item, effect);
        case Kind::TextStrikeOut:
            return new StrikeoutEffectComponent(item, effect);
        case Kind::TextItalic:
            return new ItalicEffectComponent(item, effect);
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

// The page and its caches

void EffectComponentManager::setPage(Page *page)
{
    // Comes before the tables are emptied, so that the old page's components and performers are
    // stopped and deleted first.
    clear();
    m_page = page;
    m_entries.clear();
    m_entryById.clear();
    m_entryOf.clear();
    m_items.clear();
    m_itemsFound = false;
    if (!page)
        return;
    for (Element *element : page->elementsWithGroupChildren()) {
        const QString type = element->type();
        // Of several elements with one id the first is found by id, while m_entryOf still tells
        // them apart by pointer. Both tables hold indexes, which stay right when m_entries grows
        // and moves its contents.
        if (!m_entryById.contains(element->id()))
            m_entryById.insert(element->id(), m_entries.size());
        m_entryOf.insert(element, m_entries.size());
        Entry entry { element,
                      EffectList(element),
                      {},
                      isTextType(type),
                      type == QLatin1String("dynamicPanel") };
        for (const Effect &effect : qAsConst(entry.effects)) {
            if (runsOnTimeline(effect))
                entry.timeline.append(effect);
        }
        m_entries.append(entry);
    }
}

// The pointer leads into m_entries and is good until the next setPage.
const EffectComponentManager::Entry *EffectComponentManager::entry(int elementId) const
{
    const auto found = m_entryById.constFind(elementId);
    return found == m_entryById.cend() ? nullptr : &m_entries.at(*found);
}

ElementItem *EffectComponentManager::itemOf(const Entry &entry)
{
    // Found again for a page item of its own; the items of one page item stay until the
    // scene says they go.
    const PageGraphicsItem *pageItem = m_scene ? m_scene->pageItem() : nullptr;
    if (!m_itemsFound || pageItem != m_itemsOf) {
        m_items.clear();
        // All items are looked up in one go, and a missing one is stored as null. It stays null
        // until the page item changes or removeEffectsByElementItems has the table rebuilt.
        for (const Entry &each : qAsConst(m_entries))
            m_items.insert(each.element, pageItem ? m_scene->elementItem(each.element) : nullptr);
        m_itemsOf = pageItem;
        m_itemsFound = true;
    }
    return m_items.value(entry.element);
}

Effect EffectComponentManager::getElementEffect(const Element *element, int effectId) const
{
    // The page's own elements have their effects listed already.
    const auto found = m_entryOf.constFind(element);
    return found != m_entryOf.cend() ? m_entries.at(*found).effects.effectById(effectId)
                                     : EffectList(element).effectById(effectId);
}

EffectComponent *EffectComponentManager::timelineComponent(const Effect &effect) const
{
    // The key is the address of the document's effect, so that any copy of the Effect wrapper
    // finds the same component.
    return m_componentOf.value(effect.value());
}

// The list and the table must stay in step: whatever is added here is taken out of both in
// removeEffectsByElementItems and clearTimelineEffect.
EffectComponent *EffectComponentManager::addTimelineComponent(ElementItem *item,
                                                              const Effect &effect)
{
    EffectComponent *component = create(item, effect);
    if (!component)
        return nullptr;
    component->setDuration(spanOf(effect));
    m_components.append(component);
    m_componentOf.insert(effect.value(), component);
    return component;
}

EffectComponent *EffectComponentManager::effectComponent(int effectId) const
{
    for (EffectComponent *component : m_components) {
        if (component->effect().id() == effectId)
            return component;
    }
    return nullptr;
}

// An effect id alone is not enough here, as performers can belong to items of different pages.
// There is at most one performer for an item and effect, which performEffect uses again.
EffectPerformer *EffectComponentManager::effectPerformer(const ElementItem *item,
                                                         int effectId) const
{
    for (EffectPerformer *performer : m_performers) {
        if (performer->item() == item && performer->effectId() == effectId)
            return performer;
    }
    return nullptr;
}

// Rules

int EffectComponentManager::getEffectChangedProperty(const QString &elementType, int kind)
{
    // One bit for each property, so that a mask can name several and two masks can be compared
    // with a single AND.
    constexpr int opacity = 0x1, scale = 0x10, rotation = 0x100, text = 0x1000, clip = 0x10000,
                  position = 0x100000;
    switch (kind) {
    case Kind::FadeIn:
    case Kind::FadeInAtOnce:
    case Kind::Spark:
    case Kind::FadeOut:
    case Kind::FadeOutAtOnce:
        // On a text a fade may work on letters instead of the item, so it counts as changing the
        // text too and conflicts with fills, colours and the like.
        return isTextType(elementType) ? opacity | text : opacity;
    case Kind::WipeIn:
        return opacity | clip;
    case Kind::ZoomIn:
        return opacity | scale;
    case Kind::Typewriter:
    case Kind::TextFill:
    case Kind::TextColourChange:
    case Kind::TextUnderline:
    case Kind::TextHighlight:
    case Kind::TextBold:
    case Kind::TextStrikeOut:
    case Kind::TextItalic:
        return text;
    case Kind::Rotation:
        return rotation;
    case Kind::Move:
        return position;
    case Kind::ZoomOut:
        return scale;
    default:
        return 0;
    }
}

// Two kinds conflict when their masks share a bit. FadeIn and WipeIn share opacity, so one ends
// the other; Move and Rotation share nothing and run side by side. FadeIn and TextFill conflict on
// a text but not on a picture.
bool EffectComponentManager::needInterrupt(const QString &elementType, int runningKind, int newKind)
{
    return (getEffectChangedProperty(elementType, runningKind)
            & getEffectChangedProperty(elementType, newKind))
        != 0;
}

// True once a user or a triggered effect has decided about the panel: 1 closed by the user, 2
// entered, 3 left. Despite the name it does not mean that the panel is visible, but that timeline
// effects and seeks leave it alone.
bool EffectComponentManager::forceDynamicPanelVisible(const Element *element)
{
    const int state = panelState(element);
    return state >= 1 && state <= 3;
}

bool EffectComponentManager::supportHoldTime(int kind)
{
    // Relies on the order of the enum: the text styles from TextColourChange to TextItalic must
    // stay next to each other. premise() relies on the order of the entrances and exits in the
    // same way.
    return kind >= Kind::TextColourChange && kind <= Kind::TextItalic;
}

int EffectComponentManager::getEffectValue(int elementId, int effectId) const
{
    const Entry *found = entry(elementId);
    const Effect effect = found ? found->effects.effectById(effectId) : Effect();
    return effect.value() ? effect.effectValue() : 0;
}

bool EffectComponentManager::isPremiseCondition(ElementItem &item, int effectId) const
{
    const Effect effect = getElementEffect(item.element(), effectId);
    return effect.value() && premise(item, effect);
}

// Tells whether the effect would still change something, so that an item already on stage does not
// enter again and a hidden one does not leave.
bool EffectComponentManager::premise(ElementItem &item, const Effect &effect) const
{
    const bool text = isTextType(item.elementType());
    const int kind = effect.effectValue();
    if (kind >= Kind::FadeIn && kind <= Kind::Typewriter) {
        // With a letter range the item can be visible while its letters are not, so its visibility
        // says nothing here.
        if (text && hasLetterRange(effect))
            return true;
        // Alpha is a percentage: with 80 an item has fully entered when it is visible at opacity
        // 0.8. Hidden, or at another opacity, it may enter.
        return !item.isVisible() || !qFuzzyCompare(item.opacity(), item.element()->alpha() * 0.01);
    }
    if (kind >= Kind::FadeOut && kind <= Kind::ZoomOut)
        return (text && hasLetterRange(effect)) || item.isVisible();
    if (kind == Kind::TextHighlight && text) {
        QTextEdit *edit = item.textEdit();
        int start = effect.startLetter(), end = effect.endLetter();
        // No range means the whole text; without an editor the range stays empty.
        if (start == 0 && end == 0)
            end = edit ? edit->document()->characterCount() : 0;
        QColor colour;
        const bool same = effect_utility::isSameBackgroundColor(
            effect_utility::getTextCharFormats(edit, start, end), &colour);
        // Pointless only if the whole range already has one background and it is the effect's own;
        // a mixed range is highlighted again.
        return !(same && colour == QColor(effect.textBgColor()));
    }
    return true;
}

// Interrupting

namespace {

// Its sound ends; unless it stands still (or, with onlyRunning, unless it runs) it goes to its
// end, a component marked as cut short.
void endComponent(EffectComponent *component, bool onlyRunning)
{
    if (component->isSoundPlaying())
        component->stopSound();
    const int state = component->state();
    // With onlyRunning a paused component is left where it is; without it, paused ones are ended
    // too.
    if (onlyRunning ? state == EffectComponent::Running : state != EffectComponent::Stopped) {
        // The mark keeps startEffects from starting the component again on the next tick, while
        // its time window is still open.
        component->setInterrupted(true);
        component->gotoEnd();
    }
}

// Performers carry no such mark, because no tick starts them: they begin on request only.
void endPerformer(EffectPerformer *performer, bool onlyRunning)
{
    if (performer->isSoundPlaying())
        performer->stopSound();
    const int state = performer->state();
    if (onlyRunning ? state == EffectComponent::Running : state != EffectComponent::Stopped)
        performer->gotoEnd();
}

} // namespace

// Goes through timeline and triggered effects alike, so each kind can cut the other short. An
// effect that changes a property conflicts with itself too, so performing it again while it runs
// first takes it to its end.
void EffectComponentManager::interruptEffects(int elementId, int effectId)
{
    const int kind = getEffectValue(elementId, effectId);
    for (EffectComponent *component : qAsConst(m_components)) {
        if (elementIdOf(component) == elementId
            && needInterrupt(typeOf(component->item()), component->effect().effectValue(), kind))
            endComponent(component, false);
    }
    for (EffectPerformer *performer : qAsConst(m_performers)) {
        if (performer->elementId() == elementId
            && needInterrupt(typeOf(performer->item()), performer->effectValue(), kind))
            endPerformer(performer, false);
    }
}

// Meant for a seek, where a timeline effect follows what was triggered before it: for an effect at
// 5000 ms a performer started at 3000 is ended, one started at 6000 is not. Paused performers are
// left alone.
void EffectComponentManager::interruptTriggeredEffects(int elementId, int effectId, qint64 time)
{
    const int kind = getEffectValue(elementId, effectId);
    for (EffectPerformer *performer : qAsConst(m_performers)) {
        if (performer->elementId() == elementId && performer->excuteTime() < time
            && needInterrupt(typeOf(performer->item()), performer->effectValue(), kind))
            endPerformer(performer, true);
    }
}

// The page id is not used; the element id and a text type decide. Effects on the whole text item
// go on.
void EffectComponentManager::interruptElementTextEffect(int, int elementId)
{
    const auto partText = [elementId](const ElementItem *item, int id, int kind) {
        return id == elementId && isTextType(typeOf(item))
            && kivqbase::text_utility::isPartTextEffect(kind);
    };
    for (EffectComponent *component : qAsConst(m_components)) {
        if (partText(component->item(), elementIdOf(component), component->effect().effectValue()))
            endComponent(component, true);
    }
    for (EffectPerformer *performer : qAsConst(m_performers)) {
        if (partText(performer->item(), performer->elementId(), performer->effectValue()))
            endPerformer(performer, true);
    }
}

// Playing

void EffectComponentManager::clear()
{
    // Everything is stopped before it is deleted. The entries stay, since setPage replaces them
    // itself; the running number and the times start again from 0.
    stop();
    clearTimelineEffect();
    qDeleteAll(m_performers);
    m_performers.clear();
    m_performSequence = 0;
    m_currentTime = 0;
    m_lastAppliedTime = 0;
}

void EffectComponentManager::stop()
{
    for (EffectComponent *component : qAsConst(m_components))
        component->stop(true);
    for (EffectPerformer *performer : qAsConst(m_performers))
        performer->stop();
}

// Touches the timeline components alone, not the performers. resume() takes up those in the paused
// state, so a component that has finished is not started anew.
void EffectComponentManager::pause()
{
    for (EffectComponent *component : qAsConst(m_components)) {
        if (component->state() == EffectComponent::Running)
            component->pause();
    }
}

void EffectComponentManager::resume()
{
    for (EffectComponent *component : qAsConst(m_components)) {
        if (component->state() == EffectComponent::Paused)
            component->resume();
    }
}

void EffectComponentManager::tick(qint64 t)
{
    doTick(t);
    // performEffect stamps its performers with this time and recordFillText compares with it. It
    // is kept even when there is no page and the tick did nothing.
    m_currentTime = t;
}

void EffectComponentManager::doTick(qint64 t)
{
    if (!m_page)
        return;
    // Comes first, so that a component started on this tick is also set to its time on this tick.
    startEffects(t);
    for (EffectComponent *component : qAsConst(m_components)) {
        const Effect &effect = component->effect();
        if (!isTimeline(effect) || component->state() == EffectComponent::Stopped)
            continue;
        // A component may start up to 50 ms early and then waits at its first frame until its time
        // has come.
        if (t < effect.time()) {
            component->setCurrentTime(0);
        } else if (t < effect.time() + effect.totalDuration()) {
            component->setCurrentTime(t - effect.time());
        } else {
            // The test above uses the plain total duration, not spanOf, so an effect of length 0
            // jumps to its end on the first tick at or after its start time.
            component->stop(false);
            component->setCurrentTime(component->duration());
        }
    }
}

void EffectComponentManager::startEffects(qint64 t)
{
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.panel && forceDynamicPanelVisible(entry.element))
            continue;
        ElementItem *item = itemOf(entry);
        if (!item)
            continue;
        const int elementId = entry.element->id();
        for (const Effect &effect : entry.timeline) {
            if (supportHoldTime(effect.effectValue()))
                dealHoldTime(t, entry, effect);
            const qint64 end = effect.time() + spanOf(effect);
            // An effect at 2000 ms that lasts 1000 may start from 1950 up to 2999.
            if (t >= effect.time() - kLeadMs && t < end) {
                EffectComponent *component = timelineComponent(effect);
                // Leaves alone what is running or paused, and what another effect has cut short
                // within this window.
                if (component
                    && (component->state() != EffectComponent::Stopped
                        || component->isInterrupted()))
                    continue;
                // After the cheap test: a running effect is met again on every tick.
                if (!premise(*item, effect))
                    continue;
                // A new component is still stopped, so the interruption leaves it alone.
                if (!component && !(component = addTimelineComponent(item, effect)))
                    continue;
                interruptEffects(elementId, effect.id());
                component->start(component->currentRepeatIndex(t) < 1);
                pauseLeavingVideo(item, effect);
            } else if (t >= end) {
                // Reached without a component when the ticks jumped over the whole effect, say
                // from 1900 to 3100 for one from 2000 to 3000. It is then made and put straight to
                // its end, without asking for its premise, so that its result is not lost.
                EffectComponent *component = timelineComponent(effect);
                if (!component) {
                    if (!(component = addTimelineComponent(item, effect)))
                        continue;
                    interruptEffects(elementId, effect.id());
                    component->gotoEnd();
                }
                // The mark counts only within the effect's window, which is now over.
                component->setInterrupted(false);
            }
        }
    }
}

void EffectComponentManager::dealHoldTime(qint64 t, const Entry &entry, const Effect &effect)
{
    // Takes the style back once the effect has ended and its hold time has passed: an effect at
    // 1000 ms lasting 500 and held for 2000 is restored from 3500 on. This is asked on every tick,
    // and canRestore() decides whether there is anything to take back.
    if (!effect.useHoldTime() || t < effect.time() + spanOf(effect) + effect.holdTime())
        return;
    EffectComponent *component = timelineComponent(effect);
    if (!component || !component->canRestore())
        return;
    // Conflicting effects go to their end before the restoring, so that they do not write over the
    // restored text afterwards.
    interruptEffects(entry.element->id(), effect.id());
    component->restore();
}

// Triggered effects

void EffectComponentManager::performEffect(int pageId, int elementId, int effectId)
{
    if (!m_page)
        return;
    // Before the premise is tested, so that the test sees settled items: a fade-out still running
    // is brought to its end first, and an entrance then finds the item hidden and may start.
    interruptEffects(elementId, effectId);
    ElementItem *item = m_scene ? m_scene->elementItem(pageId, elementId, true) : nullptr;
    if (!item)
        return;
    EffectPerformer *performer = effectPerformer(item, effectId);
    // Nothing is made or stamped when the premise fails, but the interruption above has already
    // taken place.
    if (!isPremiseCondition(*item, effectId))
        return;
    const bool made = !performer;
    if (made) {
        performer = new EffectPerformer(this, item);
        if (m_now)
            performer->setTimeSource(m_now);
    }
    performer->start(effectId);
    // A kind no component plays is no effect at all: nothing of it is kept or changed.
    if (!performer->component()) {
        // Matters for a performer used before; one just made is not in the list yet, and the call
        // does nothing.
        m_performers.removeOne(performer);
        delete performer;
        return;
    }
    if (made)
        m_performers.append(performer);
    const Effect &effect = performer->component()->effect();
    if (auto *panel = dynamic_cast<DynamicPanelElement *>(item->element())) {
        if (effect.type() == kiv::Effect::Enter) {
            // From here on seeks and timeline effects leave the panel as the trigger put it: 2
            // keeps it from being hidden at the begin state, 3 has it hidden there.
            panel->panelVisibilityState = 2;
            if (auto *panelItem = dynamic_cast<DynamicPanelElementItem *>(item))
                panelItem->initPanel();
        } else if (effect.type() == kiv::Effect::Exit) {
            panel->panelVisibilityState = 3;
        }
    }
    pauseLeavingVideo(item, effect);
    // Performing an effect again gives it a new number and time, so on a seek it counts as the
    // latest. Two effects triggered between ticks share the time, and the number keeps their
    // order.
    performer->setPerformTime(m_performSequence++);
    performer->setExcuteTime(m_currentTime);
}

// Does nothing further for an effect that was never performed, since no performer is made for it;
// gotoEndEffect behaves the same way. Conflicting effects are interrupted in either case.
void EffectComponentManager::restoreEffect(int pageId, int elementId, int effectId)
{
    if (!m_page)
        return;
    interruptEffects(elementId, effectId);
    ElementItem *item = m_scene ? m_scene->elementItem(pageId, elementId, true) : nullptr;
    if (EffectPerformer *performer = item ? effectPerformer(item, effectId) : nullptr)
        performer->restore();
}

void EffectComponentManager::gotoEndEffect(int pageId, int elementId, int effectId)
{
    if (!m_page)
        return;
    interruptEffects(elementId, effectId);
    ElementItem *item = m_scene ? m_scene->elementItem(pageId, elementId, true) : nullptr;
    if (EffectPerformer *performer = item ? effectPerformer(item, effectId) : nullptr)
        performer->gotoEnd();
}

void EffectComponentManager::removeEffectsByElementItems(const QList<ElementItem *> &items)
{
    if (items.isEmpty())
        return;
    const QSet<const ElementItem *> gone(items.cbegin(), items.cend());
    // Runs backwards, so that taking one out does not shift those still to be looked at.
    for (int i = m_performers.size() - 1; i >= 0; --i) {
        if (gone.contains(m_performers.at(i)->item()))
            delete m_performers.takeAt(i);
    }
    for (int i = m_components.size() - 1; i >= 0; --i) {
        EffectComponent *component = m_components.at(i);
        if (!gone.contains(component->item()))
            continue;
        // The key comes from the component, so it must leave the table before the component is
        // deleted.
        m_componentOf.remove(component->effect().value());
        delete m_components.takeAt(i);
    }
    // Found again on the next use, once the items are gone.
    m_itemsFound = false;
}

// The begin state

void EffectComponentManager::setBeginState()
{
    // Whole elements first, then the letters of texts that themselves stay visible.
    hideElementAtBegin();
    hidePartText(0);
}

void EffectComponentManager::hideElementAtBegin()
{
    QList<Element *> hidden;
    for (const Entry &entry : qAsConst(m_entries)) {
        const int panel = entry.panel ? panelState(entry.element) : 0;
        // A panel closed by the user or taken out by a trigger stays hidden, whatever its effects
        // say; one brought in by a trigger is left as it is.
        if (panel == 1 || panel == 3) {
            hidden.append(entry.element);
            continue;
        }
        if (panel == 2)
            continue;
        const Effect *earliest = nullptr;
        bool triggeredEnter = false;
        for (const Effect &effect : entry.effects) {
            if (!isEnterOrExit(effect) || (entry.text && isPartTextEnter(effect)))
                continue;
            if (effect.purpose() == kiv::Effect::Timeline) {
                // Takes the first listed timeline effect for the earliest, so it depends on the
                // effect list being in time order.
                if (!earliest)
                    earliest = &effect;
            } else if (effect.purpose() == kiv::Effect::Triggered
                       && effect.type() == kiv::Effect::Enter) {
                triggeredEnter = true;
            }
        }
        // An element whose first timeline effect is an exit must be there to leave, so it stays
        // visible. A triggered entrance hides it in any case.
        if ((earliest && earliest->type() == kiv::Effect::Enter) || triggeredEnter)
            hidden.append(entry.element);
    }
    if (!hidden.isEmpty() && m_scene)
        m_scene->setElementItemsVisible(hidden, false);
}

// Hides the letters of all partial entrances, then shows again those that must be seen first. With
// letters leaving at 3000 ms and entering at 5000, the entrance hides them, but at time 0 the next
// effect is the exit, so they are shown.
void EffectComponentManager::hidePartText(qint64 t)
{
    QHash<Element *, QList<Effect>> hide, show;
    for (const Entry &entry : qAsConst(m_entries)) {
        if (!entry.text)
            continue;
        bool past = false;
        const Effect *firstFuture = nullptr;
        for (const Effect &effect : entry.effects) {
            const bool enter = isPartTextEnter(effect);
            if (enter)
                hide[entry.element].append(effect);
            if (!(enter || isPartTextOut(effect)) || effect.purpose() != kiv::Effect::Timeline
                || effect.time() < 0)
                continue;
            // Once any partial effect has its time at or before t, the letters are no longer in
            // their begin state and none are shown again.
            if (effect.time() <= t)
                past = true;
            else if (!firstFuture)
                firstFuture = &effect;
        }
        if (!past && firstFuture && isPartTextOut(*firstFuture))
            show.insert(entry.element, { *firstFuture });
    }
    if (!m_scene)
        return;
    // Hiding comes first, as both tables can name the same letters and showing must win.
    if (!hide.isEmpty())
        m_scene->hidePartTexts(hide);
    if (!show.isEmpty())
        m_scene->showPartTexts(show);
}

// Seeking

void EffectComponentManager::stopForSeek(qint64 t)
{
    // The components are stopped but kept here; setCurrentState is what deletes them. Performers
    // started at t or later go at once.
    for (EffectComponent *component : qAsConst(m_components))
        component->stop(true);
    clearPerformEffects(t);
}

void EffectComponentManager::seek(qint64 t)
{
    // Makes seekEffects apply the performers again from the start of the page.
    m_lastAppliedTime = 0;
    setCurrentState(t);
    m_currentTime = t;
}

void EffectComponentManager::setCurrentState(qint64 t)
{
    clearTimelineEffect();
    if (!m_page)
        return;
    // The order counts: elements gone by t are hidden, performers started at t or later are
    // dropped, and the effects are then replayed on that basis. Fills come last because dealFill
    // first takes all of them back.
    hideElementAtCurrentTime(t);
    clearPerformEffects(t);
    seekEffects(t);
    dealFill(t);
    m_currentTime = t;
}

void EffectComponentManager::clearTimelineEffect()
{
    qDeleteAll(m_components);
    m_components.clear();
    m_componentOf.clear();
}

// The last entrance or exit finished by t decides. With an entrance ending at 2000 ms and an exit
// ending at 6000, an element is left alone at 5000 and hidden at 7000. If the last one is a
// partial exit, only letters are gone and the element stays.
void EffectComponentManager::hideElementAtCurrentTime(qint64 t)
{
    QList<Element *> hidden;
    for (const Entry &entry : qAsConst(m_entries)) {
        const int panel = entry.panel ? panelState(entry.element) : 0;
        if (panel == 1 || panel == 3) {
            hidden.append(entry.element);
            continue;
        }
        if (panel == 2)
            continue;
        const Effect *last = nullptr;
        for (const Effect &effect : entry.effects) {
            if (!isEnterOrExit(effect) || effect.purpose() != kiv::Effect::Timeline
                || t < effect.time() + effect.totalDuration()
                || (entry.text && isPartTextEnter(effect)))
                continue;
            last = &effect;
        }
        if (last && last->type() == kiv::Effect::Exit && !(entry.text && isPartTextOut(*last)))
            hidden.append(entry.element);
    }
    if (!hidden.isEmpty() && m_scene)
        m_scene->setElementItemsVisible(hidden, false);
}

void EffectComponentManager::clearPerformEffects(qint64 t)
{
    for (int i = m_performers.size() - 1; i >= 0; --i) {
        EffectPerformer *performer = m_performers.at(i);
        const ElementItem *item = performer->item();
        // What was done to a panel by a trigger outlives any seek. Otherwise, for a seek to 5000
        // ms, a performer from 4999 stays and one from 5000 goes. A performer without an item
        // passes as no panel.
        if (forceDynamicPanelVisible(item ? item->element() : nullptr)
            || performer->excuteTime() < t)
            continue;
        delete m_performers.takeAt(i);
    }
}

void EffectComponentManager::seekEffects(qint64 t)
{
    struct Hold
    {
        Effect effect;
        bool restored;
    };
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.panel && forceDynamicPanelVisible(entry.element))
            continue;
        ElementItem *item = itemOf(entry);
        if (!item)
            continue;
        const int elementId = entry.element->id();
        QMap<int, Hold> holds;
        for (const Effect &effect : entry.timeline) {
            if (effect.time() > t)
                continue;
            for (Hold &hold : holds) {
                const Effect &held = hold.effect;
                // Before each effect, styles whose hold ran out earlier are taken back: one at
                // 1000 ms lasting 500 and held for 1000 is restored ahead of an effect at 3000. A
                // hold that ends after the last effect is left to the next tick.
                if (hold.restored || held.time() + spanOf(held) + held.holdTime() >= effect.time())
                    continue;
                hold.restored = true;
                if (EffectComponent *component = timelineComponent(held))
                    component->restore();
            }
            if (supportHoldTime(effect.effectValue()) && effect.useHoldTime())
                holds.insert(effect.id(), { effect, false });
            EffectComponent *component = timelineComponent(effect);
            if (!component)
                component = addTimelineComponent(item, effect);
            if (!component)
                continue;
            // What was triggered before this effect is ended and applied first, so that the
            // timeline effect has the last word where both change the same property.
            interruptTriggeredEffects(elementId, effect.id(), effect.time());
            applyPerformEffects(m_lastAppliedTime, effect.time());
            if (t < effect.time() + spanOf(effect)) {
                if (premise(*item, effect)) {
                    // Stands in the middle of the effect: started, paused at once and set to its
                    // place, 600 ms for an effect at 2000 and a seek to 2600. resume() or the next
                    // tick carries on from there.
                    component->start(false);
                    component->pause();
                    component->setCurrentTime(t - effect.time());
                }
            } else {
                component->gotoEnd();
            }
            m_lastAppliedTime = effect.time();
        }
    }
    // The performers since the last timeline effect are still to be applied.
    applyPerformEffects(m_lastAppliedTime, t);
}

void EffectComponentManager::applyPerformEffects(qint64 from, qint64 to)
{
    // The range includes from but not to, so neighbouring ranges do not apply a performer twice:
    // one at 2000 ms belongs to 2000–5000, not to 0–2000.
    if (from >= to || m_performers.isEmpty())
        return;
    // The performers of each element of the page in the page's order, each element's in the
    // order they were performed.
    QList<QPair<int, EffectPerformer *>> due;
    for (EffectPerformer *performer : qAsConst(m_performers)) {
        const ElementItem *item = performer->item();
        const auto found = item ? m_entryOf.constFind(item->element()) : m_entryOf.cend();
        // Leaves out performers whose element is not listed for this page, such as those on
        // another page, and panels already decided by a user or trigger.
        if (found == m_entryOf.cend() || forceDynamicPanelVisible(item->element())
            || performer->excuteTime() < from || performer->excuteTime() >= to)
            continue;
        due.append({ *found, performer });
    }
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : comparePerformersTime(a.second, b.second);
    });
    for (const auto &each : qAsConst(due)) {
        // A performer that is still running is left to finish by itself.
        if (each.second->state() != EffectComponent::Running)
            each.second->gotoEnd();
    }
}

// Text fills

void EffectComponentManager::setBeginFill()
{
    dealFill(0);
}

void EffectComponentManager::dealFill(qint64 t)
{
    if (!m_page)
        return;
    // Starts from no fills at all; the steps after it only add some: those recorded earlier if the
    // page keeps its state on leaving, those triggered, and those of the timeline up to t.
    resetTextFill();
    if (m_page->recordsSaved && m_page->isRecordLeavingStateEnabled())
        restoreTextFill();
    applyTriggerTextFill();
    applyTimelineTextFill(t, true);
}

namespace {

using FillTable = QHash<Element *, QList<Effect>>;

// The text fills of the text elements that have any, that pass the test.
template<typename Entries, typename Test> FillTable textFills(const Entries &entries, Test test)
{
    FillTable table;
    for (const auto &entry : entries) {
        // Leaves out elements without a fill early, so the table has no empty lists and callers
        // can test it with isEmpty().
        if (!entry.text || !entry.effects.existTextFill())
            continue;
        for (const Effect &effect : entry.effects) {
            if (effect.effectValue() == Kind::TextFill && test(entry.element, effect))
                table[entry.element].append(effect);
        }
    }
    return table;
}

} // namespace

void EffectComponentManager::resetTextFill()
{
    const FillTable table = textFills(m_entries, [](Element *, const Effect &) { return true; });
    if (!table.isEmpty() && m_scene)
        m_scene->setPartTextFills(table, false);
}

void EffectComponentManager::restoreTextFill()
{
    const FillTable table = textFills(m_entries, [](Element *element, const Effect &effect) {
        const auto *text = dynamic_cast<TextElement *>(element);
        return text && text->recordedFillEffectIds.contains(effect.id());
    });
    if (!table.isEmpty() && m_scene)
        m_scene->setPartTextFills(table, true);
}

void EffectComponentManager::applyTriggerTextFill()
{
    // After a seek only performers started before the new time are left here, apart from those of
    // panels.
    for (EffectPerformer *performer : qAsConst(m_performers)) {
        if (performer->effectValue() == Kind::TextFill && isTextType(typeOf(performer->item())))
            performer->gotoEnd();
    }
}

void EffectComponentManager::applyTimelineTextFill(qint64 t, bool filled)
{
    // A fill counts from its start, not from its end, so one at 0 ms is already there when
    // setBeginFill runs.
    const FillTable table = textFills(m_entries, [t](Element *, const Effect &effect) {
        return effect.purpose() == kiv::Effect::Timeline && effect.time() >= 0
            && effect.time() <= t;
    });
    if (!table.isEmpty() && m_scene)
        m_scene->setPartTextFills(table, filled);
}

void EffectComponentManager::recordFillText()
{
    // Emptied first, so that recording again replaces the old ids instead of adding to them.
    // restoreTextFill reads these lists when the page is shown again.
    for (const Entry &entry : qAsConst(m_entries)) {
        if (auto *text = entry.text ? dynamic_cast<TextElement *>(entry.element) : nullptr)
            text->recordedFillEffectIds.clear();
    }
    const auto record = [](const ElementItem *item, int effectId) {
        auto *text = item && isTextType(item->elementType())
            ? dynamic_cast<TextElement *>(item->element())
            : nullptr;
        if (text)
            text->recordedFillEffectIds.append(effectId);
    };
    for (const EffectPerformer *performer : qAsConst(m_performers)) {
        if (performer->effectValue() == Kind::TextFill)
            record(performer->item(), performer->effectId());
    }
    for (const EffectComponent *component : qAsConst(m_components)) {
        const Effect &effect = component->effect();
        // A fill started in its 50 ms lead is not recorded yet: one at 2000 ms is left out while
        // the last tick was at 1960.
        if (effect.effectValue() == Kind::TextFill && effect.time() <= m_currentTime)
            record(component->item(), effect.id());
    }
}

} // namespace kivqplayer

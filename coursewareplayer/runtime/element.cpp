/*
 * Builds a tree of live elements over the document's elements and keeps the values that change
 * during playback. Construction goes down through Layer::createElement for children and state
 * contents, derives click and hover flags from the triggers, and then loads the starting values.
 * The setters compare, store and then notify, and the notification reaches the page through the
 * layer. Getters such as rect, alpha and rotation read the document instead, so they do not follow
 * the current values.
 */
#include "element.h"

#include "elementstate.h"
#include "layer.h"
#include "page.h"
#include "utility.h"

#include "model/clickcondition.h"
#include "model/element.h"
#include "model/hovercondition.h"
#include "model/propertylayout.h"
#include "model/state.h"
#include "model/statelist.h"
#include "model/timecondition.h"
#include "model/trigger.h"
#include "model/triggerlist.h"

namespace kivqplayer {

namespace {

// Both a state name and the switch for enabledness: currentEnabled is derived from it in
// initFromValue and setCurrentState.
const char kDisabled[] = "disabled";

} // namespace

// core must not be null, as it is dereferenced at once. It is stored twice: coreElement gives
// everyone read access, while m_core lets this class and its subclasses write to the document.
Element::Element(kiv::Element *core, Element *parent, Layer *layer)
    : coreElement(core)
    , m_core(core)
    , m_parent(parent)
    , m_layer(layer)
{
    // Children receive this pointer while the object is still being built, so their constructors
    // may store it but must not rely on the fields set below.
    for (int i = 0; i < core->GetChildCount(); ++i)
        children.append(Layer::createElement(core->GetChildAt(i), this, layer));

    const kiv::StateList &states = core->GetStateList();
    for (int i = 0; i < states.GetCount(); ++i) {
        kiv::State *state = states.GetAt(i);
        QList<Element *> contents;
        const kiv::ElementList &list = state->GetElementList();
        for (int j = 0; j < list.GetElementCount(); ++j) {
            kiv::Element *stateElement = list.GetElementAt(j);
            contents.append(Layer::createElement(stateElement, this, layer));
            // Written after createElement returns, so on a first build inState() is still false
            // while the state element is being constructed. Only the elements listed directly in
            // the state are marked here, not their children.
            stateElement->stateId = state->id;
        }
        stateRecords.append(new ElementState(QString::fromStdString(state->name), contents));
    }

    const kiv::TriggerList &triggers = core->GetTriggerList();
    for (int i = 0; i < triggers.GetCount(); ++i) {
        kiv::Trigger *trigger = triggers.GetAt(i);
        const kiv::TriggerCondition *condition = trigger->GetEventCondition();
        if (!condition)
            continue;
        // With several click triggers, the last one decides hideAfterClicked; hover triggers
        // settle hoverRestoreState the same way.
        if (const auto *click = dynamic_cast<const kiv::ClickCondition *>(condition)) {
            clickable = true;
            hideAfterClicked = click->hideAfterClicked;
        } else if (const auto *hover = dynamic_cast<const kiv::HoverCondition *>(condition)) {
            hoverSensitive = true;
            hoverRestoreState = hover->restoreState;
        } else if (condition->GetEventType() == kiv::TriggerCondition::TimeSpan) {
            // This changes the document's trigger itself, so the new condition remains after this
            // element is deleted. The old condition pointer may be invalid from here on and is not
            // read again.
            trigger->SetEventCondition(
                kiv::TimeCondition(kiv::TriggerCondition::TimeSpan, -1, std::string(), 0));
        }
    }
    // A state named "hover" makes the element react to hovering even without a hover trigger.
    if (states.Contains("hover"))
        hoverSensitive = true;

    // Called directly rather than through discard(), since a virtual call in a constructor would
    // not reach a subclass's override.
    initFromValue();
}

Element::~Element()
{
    // Children are owned, including those added through addChild, and each deletes its own
    // children in turn.
    qDeleteAll(children);
    qDeleteAll(stateRecords);
}

void Element::discard()
{
    initFromValue();
}

void Element::initFromValue()
{
    const kiv::PropertyLayout *layout = m_core->GetLayout();
    // Starts out true whatever the document says; the document's flag is read through isVisible().
    currentVisible = true;
    currentX = layout ? layout->x : 0;
    currentY = layout ? layout->y : 0;
    currentRotation = layout ? layout->rotation : 0;
    // Without a layout, alpha falls back to 100, as in alpha(), while position, size and rotation
    // fall back to 0.
    currentAlpha = layout ? layout->alpha : 100;
    currentWidth = layout ? layout->width : 0;
    currentHeight = layout ? layout->height : 0;
    currentDragEnabled = m_core->dragEnabled;
    currentAcceptDrops = m_core->acceptDrops;
    currentState = QString::fromStdString(m_core->defaultStateName);
    // Has to follow the line above, because enabledness is derived from the starting state.
    currentEnabled = currentState != QLatin1String(kDisabled);
    recordedVisible = currentVisible;
    recordedX = currentX;
    recordedY = currentY;
    recordedRotation = currentRotation;
    recordedAlpha = currentAlpha;
    recordedWidth = currentWidth;
    recordedHeight = currentHeight;
    // Unlike the other recorded values, the state starts empty instead of copying the current one.
    recordedState.clear();
    lastRecordableState = utility::isRecordableState(currentState) ? currentState : QString();
}

QString Element::type() const
{
    return QString::fromLatin1(m_core->GetTypeName().c_str());
}

int Element::id() const
{
    return m_core->id;
}

QString Element::name() const
{
    return QString::fromStdString(m_core->name);
}

int Element::alpha() const
{
    return m_core->GetLayout() ? m_core->GetLayout()->alpha : 100;
}

int Element::rotation() const
{
    return m_core->GetLayout() ? m_core->GetLayout()->rotation : 0;
}

int Element::zValue() const
{
    return m_core->index;
}

bool Element::isVisible() const
{
    return m_core->visible;
}

QRect Element::rect() const
{
    const kiv::PropertyLayout *layout = m_core->GetLayout();
    return layout ? QRect(layout->x, layout->y, layout->width, layout->height) : QRect();
}

Courseware *Element::courseware() const
{
    return m_layer ? m_layer->page()->courseware() : nullptr;
}

Page *Element::page() const
{
    return m_layer ? m_layer->page() : nullptr;
}

Element *Element::childById(int id) const
{
    for (Element *child : children) {
        if (child->id() == id)
            return child;
    }
    return nullptr;
}

bool Element::inState() const
{
    // The value 0 means no owning state; the constructor of the owning element writes the state's
    // id.
    return m_core->stateId != 0;
}

bool Element::isInteractive() const
{
    // An element inside a state is never interactive by itself, whatever its flags say.
    return (hoverSensitive || clickable || currentDragEnabled) && !inState();
}

ElementState *Element::state(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (ElementState *record : stateRecords) {
        if (record->name == name)
            return record;
    }
    return nullptr;
}

void Element::setCurrentState(const QString &name, void *trigger)
{
    // Enabledness first: an element without a "disabled" state keeps "normal" while
    // disabled, and "normal" must enable it again.
    const bool disabled = name == QLatin1String(kDisabled);
    // The two are equal exactly when enabledness must flip: "disabled" asked of an enabled element
    // (true, true), or another state asked of a disabled one (false, false).
    if (disabled == currentEnabled) {
        currentEnabled = !disabled;
        notify(EnabledChange, trigger);
    }
    if (name == currentState)
        return;
    // Remembered before the lookup below, so a recordable name is kept even if the element has no
    // state of that name.
    if (utility::isRecordableState(name))
        lastRecordableState = name;
    // A name missing from the state list leaves currentState alone and sends no StateChange. For
    // an element in "normal" without a "disabled" state, asking for "disabled" therefore sends
    // EnabledChange only.
    if (m_core->GetStateList().Contains(name.toStdString())) {
        currentState = name;
        notify(StateChange, trigger);
    }
}

void Element::setCurrentEnabled(bool enabled, void *trigger)
{
    // Goes through the state so that enabledness and state are handled together. Enabling asks for
    // "normal", not for the state held before disabling.
    if (enabled != currentEnabled)
        setCurrentState(enabled ? QStringLiteral("normal") : QString::fromLatin1(kDisabled),
                        trigger);
}

void Element::setCurrentVisible(bool visible, void *trigger)
{
    if (visible == currentVisible)
        return;
    // Stored before notifying, so a listener reads the new value, and one that sets the same value
    // again stops at the check above instead of looping.
    currentVisible = visible;
    notify(VisibleChange, trigger);
}

void Element::setCanClick(bool canClick, void *trigger)
{
    if (canClick == clickable)
        return;
    clickable = canClick;
    notify(ClickableChange, trigger);
}

void Element::setCurrentDragEnabled(bool enabled, void *trigger)
{
    if (enabled == currentDragEnabled)
        return;
    currentDragEnabled = enabled;
    notify(DraggableChange, trigger);
}

void Element::setCurrentAcceptDrops(bool accept, void *trigger)
{
    if (accept == currentAcceptDrops)
        return;
    currentAcceptDrops = accept;
    notify(AcceptDropsChange, trigger);
}

void Element::addChild(Element *child)
{
    // Duplicates are refused because the destructor would delete such a child twice. The child's
    // own parent pointer is not changed.
    if (child && !children.contains(child))
        children.append(child);
}

QString Element::resourceAbsoluteFilePath(const QString &resId) const
{
    return page() ? page()->resourceAbsoluteFilePath(resId) : QString();
}

QString Element::resourceAbsoluteUrl(const QString &resId) const
{
    return page() ? page()->resourceAbsoluteUrl(resId) : QString();
}

QString Element::resourceAbsoluteAddress(const QString &resId) const
{
    return page() ? page()->resourceAbsoluteAddress(resId) : QString();
}

void Element::notify(int change, void *trigger)
{
    // Without a layer there is no page, so the new value is kept but nobody is told.
    if (Page *owner = page())
        owner->notifyElementChanged(this, change, trigger);
}

} // namespace kivqplayer

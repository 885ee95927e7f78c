/*
 * Declares the component classes, which differ mainly in which of the three base slots they
 * override. A kind without restore() leaves its result in place when a hover ends, and one without
 * gotoEnd() is skipped by a seek, since the base versions do nothing. Kinds that leave or reload
 * the page emit a signal connected to the view through the event queue, so the component is not
 * deleted during its own call. Kinds that can be undone by value keep that value in a private
 * field.
 */
#pragma once

#include "triggercomponent.h"

#include <QList>
#include <QScriptValue>
#include <QString>

// The kinds of trigger component, one per action type or pair of types; the factory makes
// them. Each execute() does the base step first and then acts only on its own action type.

namespace kivqplayer {

// Without a gotoEnd() of its own, a seek past the action opens no web page.
class OpenUrlTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
};

// Like the restudy kinds, it inherits the empty gotoEnd(), so seeking past the action does not
// navigate.
class GotoStoryTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    GotoStoryTriggerComponent(PageView *view, Page *page, kiv::TriggerAction *action);
    void execute() override;
signals:
    // Carries plain ids and not the action, so the queued call does not depend on this component
    // still being there.
    void gotoStoryLater(int story_id, int page_id, bool ignore_limit);
};

class PlayTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;

private:
    bool m_wasPlaying = false;
};

class MainMediaTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;

private:
    bool m_wasPlaying = false;
};

class PlayAudioTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;
};

class ChangeDynamicPanelTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;
    void gotoEnd() override;

private:
    // True saves the current panel and applies the action's; false puts the saved one back.
    void showPanel(bool remember);
    // The panel shown just before the latest run; written by showPanel(true) only.
    QString m_previousPanel;
};

// Keeps no old value, because the view undoes an effect by its page, target and effect ids.
class ShowTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;
    void gotoEnd() override;
};

class AssignmentTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;
    void gotoEnd() override;

private:
    void assign();
    // What the view returned from the latest assignment, kept as a script value so that restore()
    // can tell a string from a number.
    QScriptValue m_previous;
};

class RescissionRestrictionsTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void gotoEnd() override;

private:
    // Clears the skip prohibition of the target page. No restore() puts it back, so the page stays
    // skippable after a hover ends.
    void lift();
};

// Layers: shown (optionally alone), hidden, all shown, all hidden; the end state is the same.
class ShowLayerTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void gotoEnd() override;
};

class HideLayerTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void gotoEnd() override;
};

class ShowAllLayersTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void gotoEnd() override;
};

class HideAllLayersTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void gotoEnd() override;
};

class ChangeElementStateTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    using TriggerComponent::TriggerComponent;
    void execute() override;
    void restore() override;
    void gotoEnd() override;

private:
    void changeState();
    // The element's state before the latest run, which restore() sets again.
    QString m_previousState;
};

class RestudyTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    RestudyTriggerComponent(PageView *view, Page *page, kiv::TriggerAction *action);
    void execute() override;
signals:
    void restudyLater();
};

class RestudyPagesTriggerComponent : public TriggerComponent
{
    Q_OBJECT
public:
    RestudyPagesTriggerComponent(PageView *view, Page *page, kiv::TriggerAction *action);
    void execute() override;
signals:
    // The queued connection copies the list, so the view receives it even if this component is
    // gone by then.
    void restudyPagesLater(QList<int> ids);
};

} // namespace kivqplayer

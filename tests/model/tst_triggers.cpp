/*
 * Checks the trigger model from the inside out: conditions and actions first, then the cases that
 * hold actions, the triggers that hold cases and the lists that hold triggers. Actions made with
 * new are handed over to a case, while clones come back as raw pointers that the tests wrap in
 * unique_ptr. The parameterized suites store factories instead of objects, so a run builds its own
 * instances. Grouped and MakeTrigger supply small actions and triggers that the later tests tell
 * apart by delay, duration or id.
 */
#include "dynamictype.h"

#include "model/assignmentaction.h"
#include "model/changeelementstateaction.h"
#include "model/clickcondition.h"
#include "model/dynamicpanelaction.h"
#include "model/effectaction.h"
#include "model/expressioncondition.h"
#include "model/gotoaction.h"
#include "model/hidealllayersaction.h"
#include "model/hidelayeraction.h"
#include "model/hovercondition.h"
#include "model/mainmediaaction.h"
#include "model/mediaaction.h"
#include "model/openurlaction.h"
#include "model/pageentercondition.h"
#include "model/pageleavecondition.h"
#include "model/rescissionrestrictionsaction.h"
#include "model/restudypagestriggeraction.h"
#include "model/restudytriggeraction.h"
#include "model/showalllayersaction.h"
#include "model/showlayeraction.h"
#include "model/soundeffectaction.h"
#include "model/submitcondition.h"
#include "model/timecondition.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"
#include "model/variablechangedcondition.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace kiv;

namespace {

// Conditions

struct MatchCase
{
    // Becomes the last part of the generated test name, so it must be unique within the suite and
    // consist of letters, digits or underscores.
    const char *name;
    // The caller owns what the factory returns.
    std::function<TriggerCondition *()> a;
    std::function<TriggerCondition *()> b;
    bool matched;
};

class ConditionMatchTest : public testing::TestWithParam<MatchCase>
{
};

// IsMatched is called on a with b as its argument. For the pair of a TimeCondition and a plain
// condition, the TimeCondition is therefore the side that decides.
TEST_P(ConditionMatchTest, ComparesKindTargetAndTimeText)
{
    const std::unique_ptr<TriggerCondition> a(GetParam().a());
    const std::unique_ptr<TriggerCondition> b(GetParam().b());
    EXPECT_EQ(a->IsMatched(*b), GetParam().matched);
}

// Durations of 100 and 900 still match, so the duration takes no part. The time text counts as
// written: 0:05.000 and 00:05.000 differ although both read as five seconds. The last pair shares
// event type and target and differs in class, which is enough to fail.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionMatchTest,
    testing::Values(
        MatchCase { "ClickFlagsIgnored", [] { return new ClickCondition(5, true); },
                    [] { return new ClickCondition(5, false); }, true },
        MatchCase { "ClickOtherTarget", [] { return new ClickCondition(5, true); },
                    [] { return new ClickCondition(6, true); }, false },
        MatchCase { "BaseOtherType",
                    [] { return new TriggerCondition(TriggerCondition::FocusIn, 5); },
                    [] { return new TriggerCondition(TriggerCondition::FocusOut, 5); }, false },
        MatchCase {
            "TimeDurationIgnored",
            [] { return new TimeCondition(TriggerCondition::PageTime, 5, "00:05.000", 100); },
            [] { return new TimeCondition(TriggerCondition::PageTime, 5, "00:05.000", 900); },
            true },
        MatchCase { "TimeTextByBytes",
                    [] { return new TimeCondition(TriggerCondition::PageTime, 5, "0:05.000", 0); },
                    [] { return new TimeCondition(TriggerCondition::PageTime, 5, "00:05.000", 0); },
                    false },
        MatchCase { "TimeAgainstPlain",
                    [] { return new TimeCondition(TriggerCondition::PageTime, 5, "", 0); },
                    [] { return new TriggerCondition(TriggerCondition::PageTime, 5); }, false }),
    [](const testing::TestParamInfo<MatchCase> &info) { return info.param.name; });

struct CloneConditionCase
{
    const char *name;
    std::function<TriggerCondition *()> make;
    // Held as a bare number, because comparing with the enumerator would still pass after the enum
    // was renumbered.
    int eventType;
};

class ConditionCloneTest : public testing::TestWithParam<CloneConditionCase>
{
};

TEST_P(ConditionCloneTest, CloneKeepsClassAndFields)
{
    const std::unique_ptr<TriggerCondition> original(GetParam().make());
    // Set after construction, so the clone has to carry the current target 77 and not the
    // constructor argument 1.
    original->SetTargetId(77);
    const std::unique_ptr<TriggerCondition> clone(original->Clone());
    // A derived class without its own Clone would hand back an object of its base class. The event
    // type and target could still agree then, so the class is compared as well.
    EXPECT_EQ(DynamicType(clone.get()), DynamicType(original.get()));
    EXPECT_EQ(clone->GetEventType(), GetParam().eventType);
    EXPECT_EQ(clone->GetTargetId(), 77);
}

// The event types by number, as the files and the trigger engine share them.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionCloneTest,
    testing::Values(
        CloneConditionCase { "Plain",
                             [] { return new TriggerCondition(TriggerCondition::Shown, 1); }, 24 },
        CloneConditionCase { "Click", [] { return new ClickCondition(1, true); }, 1 },
        CloneConditionCase { "Hover", [] { return new HoverCondition(1, true); }, 3 },
        CloneConditionCase {
            "Time", [] { return new TimeCondition(TriggerCondition::TimeSpan, 1, "00:01.000", 5); },
            18 },
        CloneConditionCase { "PageEnter", [] { return new PageEnterCondition(1); }, 7 },
        CloneConditionCase { "PageLeave", [] { return new PageLeaveCondition(1); }, 8 },
        CloneConditionCase { "Expression", [] { return new ExpressionCondition(1); }, 9 },
        CloneConditionCase { "VariableChanged", [] { return new VariableChangedCondition(1); },
                             10 },
        CloneConditionCase { "Submit", [] { return new SubmitCondition(1); }, 19 }),
    [](const testing::TestParamInfo<CloneConditionCase> &info) { return info.param.name; });

TEST(Conditions, ClonesCopyTheirData)
{
    const ClickCondition click(1, true);
    // The cast relies on Clone returning the class of the original, which ConditionCloneTest
    // covers. The temporary unique_ptr frees the clone at the end of the statement.
    EXPECT_TRUE(std::unique_ptr<ClickCondition>(static_cast<ClickCondition *>(click.Clone()))
                    ->hideAfterClicked);
    const TimeCondition time(6, 1, "01:02.003", 250);
    const std::unique_ptr<TimeCondition> timeClone(static_cast<TimeCondition *>(time.Clone()));
    EXPECT_EQ(timeClone->time, "01:02.003");
    EXPECT_EQ(timeClone->duration, 250);
}

TEST(Conditions, ExpressionCloneOwnsItsSubExpressions)
{
    ExpressionCondition source(1);
    Expression expression;
    expression.left.id = 3;
    source.expression.AddSub(expression);
    const std::unique_ptr<ExpressionCondition> clone(
        static_cast<ExpressionCondition *>(source.Clone()));
    // Both edits would reach the source if the sub-expressions were shared: its left id would turn
    // from 3 into 4 and its count from 1 into 2.
    clone->expression.GetSubAt(0)->left.id = 4;
    clone->expression.AddSub(expression);
    // Cloning keeps the expression's id and does not draw a new one.
    EXPECT_EQ(clone->expression.id, source.expression.id);
    // Asserted rather than expected, because the next line dereferences the sub-expression at
    // position 0.
    ASSERT_EQ(source.expression.GetSubCount(), 1);
    EXPECT_EQ(source.expression.GetSubAt(0)->left.id, 3);
}

TEST(Conditions, ObservablesByIndexAndEquality)
{
    VariableChangedCondition condition(1);
    condition.AppendObservable(Operand { 1, 8, "visible", -1 });
    condition.AppendObservable(Operand { 0, 3, "", -1 });
    ASSERT_EQ(condition.GetObservableCount(), 2);
    EXPECT_EQ(condition.GetObservableAt(1).id, 3);
    // With two observables the valid positions are 0 and 1, so these are the nearest ones outside
    // on either side. Both yield a neutral operand instead of failing.
    for (int index : { -1, 2 }) {
        const Operand none = condition.GetObservableAt(index);
        EXPECT_EQ(none, (Operand { -1, 0, "", -1 }));
    }
    // Equality takes in the property text and the last field: changing just one of them, as the
    // next two lines do, makes the lookup fail.
    EXPECT_TRUE(condition.ContainsObservable(Operand { 1, 8, "visible", -1 }));
    EXPECT_FALSE(condition.ContainsObservable(Operand { 1, 8, "alpha", -1 }));
    EXPECT_FALSE(condition.ContainsObservable(Operand { 1, 8, "visible", 0 }));
}

// Actions

struct ActionCase
{
    const char *name;
    std::function<TriggerAction *()> make;
    ActionType type;
    // The expected result of GetDuration, which may differ from the duration field that the
    // factory fills: PauseMedia stores 3000 and reports 0.
    int duration;
};

class ActionTest : public testing::TestWithParam<ActionCase>
{
};

TEST_P(ActionTest, TypeDurationAndCloneOfEachKind)
{
    const std::unique_ptr<TriggerAction> action(GetParam().make());
    EXPECT_EQ(action->GetType(), GetParam().type);
    EXPECT_EQ(action->GetDuration(), GetParam().duration);
    // Set before cloning, with three different values, so a clone that drops one of these fields
    // or mixes two of them up is noticed.
    action->SetId(4);
    action->SetGroupId(9);
    action->SetDelay(120);
    const std::unique_ptr<TriggerAction> clone(action->Clone());
    EXPECT_EQ(DynamicType(clone.get()), DynamicType(action.get()));
    EXPECT_EQ(clone->GetType(), GetParam().type);
    EXPECT_EQ(clone->GetDuration(), GetParam().duration);
    EXPECT_EQ(clone->GetId(), 4);
    EXPECT_EQ(clone->GetGroupId(), 9);
    EXPECT_EQ(clone->GetDelay(), 120);
}

// Builds a factory for action classes whose constructor takes the ActionType. Type and duration
// are captured by value, since the returned function runs long after this call has ended and
// references would dangle by then.
template<typename Action>
std::function<TriggerAction *()> WithDuration(ActionType type, int duration)
{
    return [type, duration] {
        auto *action = new Action(type);
        action->duration = duration;
        return action;
    };
}

// The counterpart for classes that are default constructed and bring their own type, such as
// SoundEffectAction and EffectAction.
template<typename Action> std::function<TriggerAction *()> Timed(int duration)
{
    return [duration] {
        auto *action = new Action;
        action->duration = duration;
        return action;
    };
}

// MediaAction, MainMediaAction and GotoAction each serve two types, so for them the constructor
// argument decides what GetType returns. For MediaAction it also decides whether the stored
// duration is reported. A new kind of action needs an entry here to have its clone checked.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    testing::Values(
        ActionCase { "OpenUrl", [] { return new OpenUrlAction; }, ActionType::OpenUrl, 0 },
        ActionCase { "GotoStory", [] { return new GotoAction(ActionType::GotoStory); },
                     ActionType::GotoStory, 0 },
        ActionCase { "GotoPage", [] { return new GotoAction(ActionType::GotoPage); },
                     ActionType::GotoPage, 0 },
        ActionCase { "PlayMedia", WithDuration<MediaAction>(ActionType::PlayMedia, 3000),
                     ActionType::PlayMedia, 3000 },
        ActionCase { "PauseMedia", WithDuration<MediaAction>(ActionType::PauseMedia, 3000),
                     ActionType::PauseMedia, 0 },
        ActionCase { "PlayMainMedia", [] { return new MainMediaAction(ActionType::PlayMainMedia); },
                     ActionType::PlayMainMedia, 0 },
        ActionCase { "PauseMainMedia",
                     [] { return new MainMediaAction(ActionType::PauseMainMedia); },
                     ActionType::PauseMainMedia, 0 },
        ActionCase { "SoundEffect", Timed<SoundEffectAction>(700), ActionType::SoundEffect, 700 },
        ActionCase { "DynamicPanel", [] { return new DynamicPanelAction; },
                     ActionType::DynamicPanel, 0 },
        ActionCase { "Effect", Timed<EffectAction>(450), ActionType::Effect, 450 },
        ActionCase { "Assignment", [] { return new AssignmentAction(1); }, ActionType::Assignment,
                     0 },
        ActionCase { "Rescission", [] { return new RescissionRestrictionsAction; },
                     ActionType::RescissionRestrictions, 0 },
        ActionCase { "ShowLayer", [] { return new ShowLayerAction; }, ActionType::ShowLayer, 0 },
        ActionCase { "HideLayer", [] { return new HideLayerAction; }, ActionType::HideLayer, 0 },
        ActionCase { "ShowAllLayers", [] { return new ShowAllLayersAction; },
                     ActionType::ShowAllLayers, 0 },
        ActionCase { "HideAllLayers", [] { return new HideAllLayersAction; },
                     ActionType::HideAllLayers, 0 },
        ActionCase { "ChangeElementState", [] { return new ChangeElementStateAction; },
                     ActionType::ChangeElementState, 0 },
        ActionCase { "Restudy", [] { return new RestudyTriggerAction; }, ActionType::Restudy, 0 },
        ActionCase { "RestudyPages", [] { return new RestudyPagesTriggerAction; },
                     ActionType::RestudyPages, 0 }),
    [](const testing::TestParamInfo<ActionCase> &info) { return info.param.name; });

TEST(Actions, ClonesCopyTheirOwnFields)
{
    RestudyPagesTriggerAction pages;
    pages.ids = { 3, 5, 8 };
    std::unique_ptr<RestudyPagesTriggerAction> pagesClone(
        static_cast<RestudyPagesTriggerAction *>(pages.Clone()));
    // Emptying the clone's list shows that the ids were copied: a shared list would leave the
    // source empty too.
    pagesClone->ids.clear();
    EXPECT_EQ(pages.ids, (std::vector<int> { 3, 5, 8 }));

    GotoAction jump(ActionType::GotoPage);
    jump.SetId(1);
    // The id field is separate from the value behind SetId and GetId. The clone must bring both
    // across, 12 in the field and 1 from GetId, without one overwriting the other.
    jump.id = 12;
    jump.pageId = 34;
    const std::unique_ptr<GotoAction> jumpClone(static_cast<GotoAction *>(jump.Clone()));
    EXPECT_EQ(jumpClone->id, 12);
    EXPECT_EQ(jumpClone->pageId, 34);
    EXPECT_EQ(jumpClone->GetId(), 1);

    ChangeElementStateAction change;
    change.targetId = 2;
    change.stateId = 6;
    change.stateName = "open";
    const std::unique_ptr<ChangeElementStateAction> changeClone(
        static_cast<ChangeElementStateAction *>(change.Clone()));
    EXPECT_EQ(changeClone->stateName, "open");
    EXPECT_EQ(changeClone->stateId, 6);
}

TEST(Actions, DefaultsOfAssignmentAndRescission)
{
    const AssignmentAction property(1);
    // The constructor argument 1 shows up as the first field of the target operand alone; the
    // source operand keeps -1 there.
    EXPECT_EQ(property.target, (Operand { 1, 0, "", -1 }));
    EXPECT_EQ(property.source, (Operand { -1, 0, "", -1 }));
    // An argument of 0 is kept as it is and does not turn into -1.
    EXPECT_EQ(AssignmentAction(0).target.target, 0);
    EXPECT_EQ(RescissionRestrictionsAction().type, "skipPage");
}

// Cases

TriggerAction *Grouped(int group, int duration, int delay)
{
    // The caller takes ownership, in these tests by passing the action on to a case. EffectAction
    // fits because GetDuration reports its duration field as set, so group timing can be steered
    // directly. Group 0 means that the action belongs to no group.
    auto *action = new EffectAction;
    action->SetGroupId(group);
    action->duration = duration;
    action->SetDelay(delay);
    return action;
}

TEST(TriggerCase, StartTimeAddsTheEarlierMembersOfTheGroup)
{
    TriggerCase triggerCase;
    // An action starts once the earlier actions with the same group id are through, whatever
    // stands between them. Its own delay is not part of its start time.
    triggerCase.AppendAction(Grouped(7, 500, 100));
    triggerCase.AppendAction(Grouped(0, 900, 900));
    triggerCase.AppendAction(Grouped(7, 0, 200));
    triggerCase.AppendAction(Grouped(7, 40, 1));
    triggerCase.AppendAction(Grouped(0, 10, 10));
    EXPECT_EQ(triggerCase.GetActionStartTime(0), 0);
    EXPECT_EQ(triggerCase.GetActionStartTime(1), 0);
    // Position 0 contributes a delay of 100 and a duration of 500. The ungrouped action at
    // position 1 adds nothing, although its values are larger.
    EXPECT_EQ(triggerCase.GetActionStartTime(2), 600);
    // The 600 from before plus the delay of 200 at position 2, whose duration is 0.
    EXPECT_EQ(triggerCase.GetActionStartTime(3), 800);
    // Sharing group 0 with position 1 does not make the two a group; otherwise this would be 1800.
    EXPECT_EQ(triggerCase.GetActionStartTime(4), 0);
    // Positions outside the case give 0, the same as the first action of a group.
    EXPECT_EQ(triggerCase.GetActionStartTime(-1), 0);
    EXPECT_EQ(triggerCase.GetActionStartTime(5), 0);
}

TEST(TriggerCase, StartTimesBeyondThirtyTwoBitsDoNotWrap)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    TriggerCase triggerCase;
    for (int i = 0; i < 3; ++i)
        triggerCase.AppendAction(Grouped(1, kMax, kMax));
    // Two earlier members each add kMax twice, which makes 8589934588, far beyond 32 bits. The sum
    // must therefore run in 64 bits, and the cast keeps the expected value itself from
    // overflowing.
    EXPECT_EQ(triggerCase.GetActionStartTime(2), 4 * static_cast<std::int64_t>(kMax));
}

TEST(TriggerCase, GroupIdStaysUntilAnActionTakesIt)
{
    TriggerCase triggerCase;
    const int first = triggerCase.GenGroupId();
    // Asking again gives the same id because no action carries it yet. A caller that wants two
    // groups has to add an action with the first id before asking for the second.
    EXPECT_EQ(triggerCase.GenGroupId(), first);
    triggerCase.AppendAction(Grouped(first, 0, 0));
    triggerCase.AppendAction(Grouped(first + 1, 0, 0));
    // With first and first + 1 both taken, the next free id is first + 2; if first were 1, this
    // would be 3.
    EXPECT_EQ(triggerCase.GenGroupId(), first + 2);
}

struct MoveCase
{
    int from;
    // The position the action ends up at. The number of actions is accepted too and means the end.
    int to;
    // The expected order, written as the delays of the actions.
    std::vector<int> order;
};

class MoveActionTest : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveActionTest, MovesToTheTargetPosition)
{
    TriggerCase triggerCase;
    // The delay serves as a label: it equals the action's starting position, so the order can be
    // read back after the move.
    for (int delay : { 0, 1, 2 })
        triggerCase.AppendAction(Grouped(0, 0, delay));
    triggerCase.MoveActionTo(GetParam().from, GetParam().to);
    std::vector<int> order;
    for (int i = 0; i < triggerCase.GetActionCount(); ++i)
        order.push_back(triggerCase.GetActionAt(i)->GetDelay());
    EXPECT_EQ(order, GetParam().order);
}

// Moving 0 to 1 gives 1, 0, 2 and moving 0 to 2 gives 1, 2, 0, so the target counts as the final
// position. A target of 3 has the same result as 2. A target of 4 and the sources -1 and 3 are out
// of range and leave the order as it was.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveActionTest,
    testing::Values(MoveCase { 0, 3, { 1, 2, 0 } }, MoveCase { 0, 2, { 1, 2, 0 } },
                    MoveCase { 0, 1, { 1, 0, 2 } }, MoveCase { 2, 0, { 2, 0, 1 } },
                    MoveCase { 0, 4, { 0, 1, 2 } }, MoveCase { 1, 1, { 0, 1, 2 } },
                    MoveCase { -1, 0, { 0, 1, 2 } }, MoveCase { 3, 0, { 0, 1, 2 } }));

TEST(TriggerCase, RemoveActionReportsWhetherItRemovedOne)
{
    TriggerCase triggerCase;
    // The case takes the action over when it is appended; the pointer is kept to name the action
    // in the removal below.
    TriggerAction *held = Grouped(0, 0, 0);
    triggerCase.AppendAction(held);
    // Lives on the stack and never belongs to the case. Removal goes by address, so an action of
    // the same class is no match, and the case must not try to free this one.
    EffectAction stranger;
    EXPECT_FALSE(triggerCase.RemoveAction(&stranger));
    EXPECT_FALSE(triggerCase.RemoveAction(nullptr));
    EXPECT_EQ(triggerCase.GetActionCount(), 1);
    EXPECT_TRUE(triggerCase.RemoveAction(held));
    EXPECT_EQ(triggerCase.GetActionCount(), 0);
}

TEST(TriggerCase, EditingActionsByPosition)
{
    TriggerCase triggerCase;
    // Null is dropped by both calls, so later loops over the actions need not expect empty entries
    // from here.
    triggerCase.AppendAction(nullptr);
    triggerCase.InsertAction(0, nullptr);
    EXPECT_EQ(triggerCase.GetActionCount(), 0);
    triggerCase.AppendAction(new OpenUrlAction);
    // A negative position goes to the front and one that is too large goes to the end.
    // TimerManager differs here: it appends for -1.
    triggerCase.InsertAction(-3, new HideLayerAction);
    triggerCase.InsertAction(9, new ShowLayerAction);
    ASSERT_EQ(triggerCase.GetActionCount(), 3);
    EXPECT_EQ(triggerCase.GetActionAt(0)->GetType(), ActionType::HideLayer);
    EXPECT_EQ(triggerCase.GetActionAt(2)->GetType(), ActionType::ShowLayer);

    // The unique_ptr keeps ownership during the refused call: position 3 is one past the last
    // action, so the case must not hold the replacement afterwards.
    auto replacement = std::make_unique<GotoAction>();
    triggerCase.ReplaceAction(3, replacement.get());
    EXPECT_EQ(triggerCase.IndexOfAction(replacement.get()), -1);
    // Position 1 exists, so the case takes the action over and release has to give it up;
    // otherwise both would free it.
    triggerCase.ReplaceAction(1, replacement.release());
    // A GotoAction built without a type is a GotoStory.
    EXPECT_EQ(triggerCase.GetActionAt(1)->GetType(), ActionType::GotoStory);

    triggerCase.SetActionsAutoId();
    // Ids run one ahead of positions after the numbering, so id 3 is found at position 2.
    EXPECT_EQ(triggerCase.GetActionById(3), triggerCase.GetActionAt(2));
    EXPECT_EQ(triggerCase.GetAction(ActionType::ShowLayer), triggerCase.GetActionAt(2));
    EXPECT_EQ(triggerCase.GetAction(ActionType::Effect), nullptr);
    EXPECT_FALSE(triggerCase.ContainsEffectAction());
    // Position 5 is out of range and changes nothing; only the next call takes the count from 3 to
    // 2.
    triggerCase.RemoveActionAt(5);
    triggerCase.RemoveActionAt(0);
    EXPECT_EQ(triggerCase.GetActionCount(), 2);
}

TEST(TriggerCase, CopiesAreDeepAndAssignmentKeepsTheFlags)
{
    TriggerCase source("first");
    // Both flags are set to the opposite of their defaults, so the checks below can tell a copied
    // flag from an untouched one.
    source.elseEnabled = true;
    source.expand = false;
    source.SetExpressionCondition(ExpressionCondition(1));
    source.AppendAction(Grouped(4, 500, 100));
    source.AppendAction(Grouped(4, 0, 0));

    // Copy construction takes over the two flags along with the content.
    TriggerCase copy(source);
    EXPECT_TRUE(copy.elseEnabled);
    EXPECT_FALSE(copy.expand);
    // The start time is 600 in both, the delay of 100 plus the duration of 500, which requires the
    // group ids to be copied too.
    EXPECT_EQ(copy.GetActionStartTime(1), source.GetActionStartTime(1));
    ASSERT_NE(copy.GetExpressionCondition(), nullptr);
    // Different addresses show that the copy has its own condition and actions, so editing or
    // destroying one case leaves the other alone.
    EXPECT_NE(copy.GetExpressionCondition(), source.GetExpressionCondition());
    EXPECT_NE(copy.GetActionAt(0), source.GetActionAt(0));

    TriggerCase assigned("second");
    // Assignment brings the name and the actions but leaves elseEnabled and expand as the target
    // had them, here at their defaults false and true.
    assigned = source;
    EXPECT_EQ(assigned.name, "first");
    EXPECT_FALSE(assigned.elseEnabled);
    EXPECT_TRUE(assigned.expand);
    EXPECT_EQ(assigned.GetActionCount(), 2);

    // RemoveConditions takes away the expression condition, and Clear then empties the actions.
    // The name survives both.
    source.RemoveConditions();
    EXPECT_EQ(source.GetExpressionCondition(), nullptr);
    source.Clear();
    EXPECT_EQ(source.GetActionCount(), 0);
    EXPECT_EQ(source.name, "first");
}

TEST(TriggerCase, OnlySoundEffectsNameResources)
{
    TriggerCase triggerCase;
    auto *sound = new SoundEffectAction;
    sound->res = "ding";
    // Gets no resource name. The set collected below holds ding alone, so such an action adds
    // nothing to it, and neither does the OpenUrlAction.
    auto *silent = new SoundEffectAction;
    triggerCase.AppendAction(sound);
    triggerCase.AppendAction(silent);
    triggerCase.AppendAction(new OpenUrlAction);
    EXPECT_TRUE(triggerCase.IsResourceUsed("ding"));
    EXPECT_TRUE(triggerCase.IsResourceUsed(""));
    // A mere prefix of ding is no match; names are compared as a whole.
    EXPECT_FALSE(triggerCase.IsResourceUsed("din"));
    std::set<std::string> resources;
    triggerCase.GetResourceList(resources);
    EXPECT_EQ(resources, std::set<std::string> { "ding" });
}

// Triggers

TEST(Trigger, IdsComeFromTheCounterAndCopiesKeepThem)
{
    const Trigger first;
    // Must be built directly after first: a trigger default constructed in between would draw an
    // id from the same counter and break the step of one.
    const Trigger second;
    EXPECT_EQ(second.id, first.id + 1);
    // Copy construction repeats the id, so two triggers can share one. Code that needs a new id
    // has to set it itself.
    const Trigger copy(first);
    EXPECT_EQ(copy.id, first.id);

    Trigger target;
    target.expand = false;
    const int targetId = target.id;
    Trigger source;
    source.SetEventCondition(ClickCondition(1, false));
    source.AppendCase("a");
    // Assignment fills the target with the cases and the event condition of the source, while id
    // and expand stay those of the target. The condition is a separate object afterwards, as the
    // differing addresses show.
    target = source;
    EXPECT_EQ(target.id, targetId);
    EXPECT_FALSE(target.expand);
    EXPECT_EQ(target.GetCaseCount(), 1);
    ASSERT_NE(target.GetEventCondition(), nullptr);
    EXPECT_NE(target.GetEventCondition(), source.GetEventCondition());
}

TEST(Trigger, CasesByPositionAndName)
{
    Trigger trigger;
    trigger.AppendCase("b");
    trigger.AppendCase("c");
    // InsertCase returns the stored case, so its name can be read at once. Out of range positions
    // go to the nearer end, which makes the order a, b, c, d.
    EXPECT_EQ(trigger.InsertCase(-5, TriggerCase("a"))->name, "a");
    EXPECT_EQ(trigger.InsertCase(99, TriggerCase("d"))->name, "d");
    ASSERT_EQ(trigger.GetCaseCount(), 4);
    EXPECT_EQ(trigger.GetCaseAt(0)->name, "a");
    EXPECT_EQ(trigger.GetCaseAt(3)->name, "d");
    EXPECT_EQ(trigger.GetCaseAt(4), nullptr);
    EXPECT_EQ(trigger.IndexOfCase(trigger.GetCaseByName("c")), 2);
    EXPECT_FALSE(trigger.ExistCaseName("e"));

    // Swapping a valid position with itself counts as success, whereas 4 is one past the last case
    // and is refused without a change.
    EXPECT_TRUE(trigger.SwapCase(1, 1));
    EXPECT_FALSE(trigger.SwapCase(0, 4));
    EXPECT_TRUE(trigger.SwapCase(0, 3));
    EXPECT_EQ(trigger.GetCaseAt(0)->name, "d");

    EXPECT_FALSE(trigger.ExistEffectAction());
    // Added to the third case, so the search has to look beyond the first one to find it.
    trigger.GetCaseAt(2)->AppendAction(new EffectAction);
    EXPECT_TRUE(trigger.ExistEffectAction());

    const int id = trigger.id;
    trigger.SetEventCondition(ClickCondition(1, false));
    // Drops the cases and the event condition together but keeps the id, so a cleared trigger can
    // still be found under it.
    trigger.Clear();
    EXPECT_EQ(trigger.GetCaseCount(), 0);
    EXPECT_EQ(trigger.GetEventCondition(), nullptr);
    EXPECT_EQ(trigger.id, id);
}

// Trigger lists

// Without an event condition for the event type 0.
Trigger MakeTrigger(int id, int eventType)
{
    Trigger trigger;
    // Replaces the generated id, which lets the tests provoke clashes between ids.
    trigger.id = id;
    // The condition starts with target 0, so any other target seen later was written by the list.
    if (eventType > 0)
        trigger.SetEventCondition(TriggerCondition(eventType, 0));
    return trigger;
}

TEST(TriggerList, AppendRefusesTakenIdsAndTargetsTheOwner)
{
    TriggerList list(5);
    Trigger *stored = list.Append(MakeTrigger(10, TriggerCondition::Click));
    ASSERT_NE(stored, nullptr);
    // The list has written its owner id 5 over the target 0 that MakeTrigger set.
    EXPECT_EQ(stored->GetEventCondition()->GetTargetId(), 5);
    // Null signals the refusal. The event types differ so that the checks below can tell that the
    // first trigger stayed and was not replaced.
    EXPECT_EQ(list.Append(MakeTrigger(10, TriggerCondition::Hover)), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetEventCondition()->GetEventType(), TriggerCondition::Click);
}

TEST(TriggerList, AMovedTriggerBringsItsContentAndARefusedOneKeepsIt)
{
    TriggerList list(4);
    Trigger built = MakeTrigger(6, 1);
    auto *sound = new SoundEffectAction;
    built.AppendCase("c")->AppendAction(sound);
    const Trigger *stored = list.Append(std::move(built));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetCaseAt(0)->GetActionAt(0), sound) << "taken over, not copied";
    // Moving a trigger in does not skip the retargeting: the condition came with target 0 and now
    // has the owner id 4.
    EXPECT_EQ(stored->GetEventCondition()->GetTargetId(), 4);
    EXPECT_EQ(stored->id, 6);

    Trigger refused = MakeTrigger(6, 2);
    refused.AppendCase("d");
    // Id 6 is already listed. std::move is just a cast, so the content leaves the trigger inside
    // the list's code at the earliest. The id has to be checked before that, or the caller would
    // lose the case.
    EXPECT_EQ(list.Insert(0, std::move(refused)), nullptr);
    EXPECT_EQ(refused.GetCaseCount(), 1) << "refused, so not moved from";
    EXPECT_EQ(list.GetCount(), 1);
}

// A courseware may list a million triggers: a reader that checked each id against every
// listed one would take hours.
TEST(TriggerList, AMillionTriggersGoInByTheirIds)
{
    // Checking each new id against all listed ones would take about 500 billion comparisons at
    // this size, so the run time is part of the test.
    constexpr int kTriggers = 1000000;
    TriggerList list(1);
    // Event type 0 spares a condition for each trigger. The assertion stops at the first refusal
    // instead of reporting up to a million of them.
    for (int id = 1; id <= kTriggers; ++id)
        ASSERT_NE(list.Append(MakeTrigger(id, 0)), nullptr);
    EXPECT_EQ(list.Append(MakeTrigger(kTriggers / 2, 0)), nullptr);
    ASSERT_NE(list.GetById(kTriggers - 1), nullptr);
    EXPECT_EQ(list.GetById(kTriggers - 1)->id, kTriggers - 1);
}

// Ids are open fields: a trigger whose id was changed while listed leaves no stale entry behind,
// neither a false refusal nor one that outlives the trigger.
TEST(TriggerList, AnIdChangedWhileListedIsNotTrustedFromTheIndex)
{
    TriggerList list(1);
    list.Append(MakeTrigger(1, 0));
    list.Append(MakeTrigger(2, 0));
    // The list is not told about this change, so whatever it remembers under id 1 no longer fits
    // the trigger. A lookup has to compare with the trigger's present id.
    list.GetAt(0)->id = 7;
    EXPECT_EQ(list.GetById(1), nullptr);
    // Removes the trigger that was added as 1 and is now 7. Neither id may lead to it afterwards,
    // and 1 must be free again, while 2 is still taken.
    list.RemoveAt(0);
    EXPECT_EQ(list.GetById(7), nullptr);
    EXPECT_NE(list.Append(MakeTrigger(1, 0)), nullptr);
    EXPECT_EQ(list.Append(MakeTrigger(2, 0)), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(TriggerList, SetOwnerIdRetargetsOnlyOnChange)
{
    TriggerList list(5);
    list.Append(MakeTrigger(1, TriggerCondition::Click));
    // Has no event condition, so the retargeting has to pass over it instead of dereferencing
    // null.
    list.Append(MakeTrigger(2, 0));
    // A target unlike the owner id reveals a rewrite: 99 survives setting the owner to the same 5,
    // and becomes 7 once the owner changes.
    list.GetAt(0)->GetEventCondition()->SetTargetId(99);
    list.SetOwnerId(5);
    EXPECT_EQ(list.GetAt(0)->GetEventCondition()->GetTargetId(), 99);
    list.SetOwnerId(7);
    EXPECT_EQ(list.GetOwnerId(), 7);
    EXPECT_EQ(list.GetAt(0)->GetEventCondition()->GetTargetId(), 7);
    EXPECT_EQ(list.GetAt(1)->GetEventCondition(), nullptr);
}

TEST(TriggerList, LookupsAndEditing)
{
    TriggerList list(1);
    list.Append(MakeTrigger(1, TriggerCondition::Click));
    list.Append(MakeTrigger(2, TriggerCondition::Hover));
    list.Append(MakeTrigger(3, TriggerCondition::Click));
    // Goes to the front and the next one to the end, which gives the ids 4, 1, 2, 3, 5. IndexOf
    // takes such an id and returns its position.
    list.Insert(-4, MakeTrigger(4, 0));
    list.Insert(10, MakeTrigger(5, TriggerCondition::PageEnter));
    EXPECT_EQ(list.IndexOf(4), 0);
    EXPECT_EQ(list.IndexOf(5), 4);
    EXPECT_EQ(list.IndexOf(6), -1);
    EXPECT_EQ(list.GetById(2), list.GetAt(2));
    EXPECT_EQ(list.GetById(6), nullptr);
    EXPECT_TRUE(list.ContainsTrigger(3));
    EXPECT_FALSE(list.ContainsTrigger(8));
    // The matches come in list order, which the checks of positions 0 and 1 rely on.
    const std::vector<Trigger *> clicks = list.GetTriggers(TriggerCondition::Click);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]->id, 1);
    EXPECT_EQ(clicks[1]->id, 3);

    // Exchanges the two ends, so the ids read 5, 1, 2, 3, 4. The second swap names position 5,
    // which does not exist, and changes nothing.
    list.SwapTrigger(0, 4);
    EXPECT_EQ(list.GetAt(0)->id, 5);
    list.SwapTrigger(0, 5);
    EXPECT_EQ(list.GetAt(0)->id, 5);
    // The first call removes the trigger. The repeated id and the position -1 find nothing, so
    // five triggers become four and not fewer.
    list.RemoveById(3);
    list.RemoveById(3);
    list.RemoveAt(-1);
    EXPECT_EQ(list.GetCount(), 4);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetOwnerId(), 1);
}

TEST(TriggerList, CopiesKeepIdsAndOwner)
{
    TriggerList source(3);
    Trigger trigger = MakeTrigger(8, TriggerCondition::Click);
    auto *sound = new SoundEffectAction;
    sound->res = "bell";
    trigger.AppendCase("c")->AppendAction(sound);
    // Passed without std::move, so the list stores a copy and the local trigger keeps its case.
    source.Append(trigger);

    TriggerList copy(source);
    TriggerList assigned(9);
    // The owner 9 gives way to 3. Assigning a single trigger keeps the target's id, but assigning
    // a list takes over the owner and the trigger ids.
    assigned = source;
    for (const TriggerList *list : { &copy, &assigned }) {
        EXPECT_EQ(list->GetOwnerId(), 3);
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetAt(0)->id, 8);
        // The same id on two different objects is allowed here, since ids have to be unique only
        // within one list.
        EXPECT_NE(list->GetAt(0), source.GetAt(0));
        EXPECT_TRUE(list->IsResourceUsed("bell"));
    }
    std::set<std::string> resources;
    copy.GetResourceList(resources);
    EXPECT_EQ(resources, std::set<std::string> { "bell" });
}

} // namespace

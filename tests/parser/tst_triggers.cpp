/*
 * Pins down how triggers and their parts travel between player XML and the model. Tables of short
 * XML strings cover the tags and deciding attributes of conditions, operands and actions; separate
 * tests cover expressions, assignments, whole triggers and trigger lists. Conditions and actions
 * are read in two steps, first created from the element and then filled from its attributes, and
 * writing likewise asks for the tag name before it adds the attributes. Many expected values
 * record what is lost or changed on the way.
 */
#include "xmlfixture.h"

#include "parser/actionxml.h"
#include "parser/conditionxml.h"
#include "parser/expressionxml.h"
#include "parser/triggerxml.h"

#include "model/assignmentaction.h"
#include "model/clickcondition.h"
#include "model/compositeexpression.h"
#include "model/effectaction.h"
#include "model/expressioncondition.h"
#include "model/hovercondition.h"
#include "model/restudypagestriggeraction.h"
#include "model/timecondition.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"
#include "model/variablechangedcondition.h"

#include <memory>
#include <string>

namespace {

using C = kiv::TriggerCondition;

// An eventType of 0 means that no condition is created from the xml.
struct ConditionCase
{
    const char *xml;
    int eventType;
};

class ConditionTagTest : public testing::TestWithParam<ConditionCase>
{
};

TEST_P(ConditionTagTest, CreatesAndReadsTheEventType)
{
    Xml xml(GetParam().xml);
    std::unique_ptr<kiv::TriggerCondition> condition
        = kivparser::CreateTriggerCondition(xml.Root());
    if (GetParam().eventType == 0) {
        EXPECT_EQ(condition, nullptr);
        return;
    }
    ASSERT_NE(condition, nullptr);
    // The type is checked after this step, so a row holds for creating and filling together and
    // does not say which of the two sets it.
    kivparser::DeserializeConditionAttributes(xml.Root(), *condition);
    EXPECT_EQ(condition->GetEventType(), GetParam().eventType);
}

// A missing or non-numeric time type counts as 0 and gives PageStart, while the numbers 7 and -1
// give no condition. Case matters: focus IN is not in and so falls to FocusOut, and ClickCondition
// is not a known tag. An unknown word picks a default instead of failing, as visible yes gives
// Hidden and media state stop gives MediaPlays.
INSTANTIATE_TEST_SUITE_P(
    Tags, ConditionTagTest,
    testing::Values(ConditionCase { "<clickCondition/>", C::Click },
                    ConditionCase { "<hoverCondition/>", C::Hover },
                    ConditionCase { "<timeCondition/>", C::PageStart },
                    ConditionCase { "<timeCondition type='1'/>", C::PageTime },
                    ConditionCase { "<timeCondition type='2'/>", C::PageEnd },
                    ConditionCase { "<timeCondition type='3'/>", C::TimeSpan },
                    ConditionCase { "<timeCondition type='abc'/>", C::PageStart },
                    ConditionCase { "<timeCondition type='7'/>", 0 },
                    ConditionCase { "<timeCondition type='-1'/>", 0 },
                    ConditionCase { "<pageEnterCondition/>", C::PageEnter },
                    ConditionCase { "<pageLeaveCondition/>", C::PageLeave },
                    ConditionCase { "<variableChangedCondition/>", C::VariableChanged },
                    ConditionCase { "<focusCondition focus='in'/>", C::FocusIn },
                    ConditionCase { "<focusCondition focus='IN'/>", C::FocusOut },
                    ConditionCase { "<focusCondition/>", C::FocusOut },
                    ConditionCase { "<checkedChangedCondition isChecked='true'/>", C::Checked },
                    ConditionCase { "<checkedChangedCondition/>", C::Unchecked },
                    ConditionCase { "<mediaCondition state='pause'/>", C::MediaPauses },
                    ConditionCase { "<mediaCondition state='finish'/>", C::MediaFinishes },
                    ConditionCase { "<mediaCondition state='stop'/>", C::MediaPlays },
                    ConditionCase { "<submitCondition/>", C::Submit },
                    ConditionCase { "<resetCondition/>", C::Reset },
                    ConditionCase { "<redoCondition/>", C::Redo },
                    ConditionCase { "<oralCondition state='startRecord'/>", C::RecordingStarts },
                    ConditionCase { "<oralCondition/>", C::RecordingFinished },
                    ConditionCase { "<visibleChangedCondition visible='true'/>", C::Shown },
                    ConditionCase { "<visibleChangedCondition visible='yes'/>", C::Hidden },
                    ConditionCase { "<ClickCondition/>", 0 }));

// The type read back is listed apart from the one written because the two can differ. An empty
// written text means that the type has no tag, and readBack is then not looked at.
struct WrittenConditionCase
{
    int eventType;
    const char *written;
    int readBack;
};

class ConditionWriteTest : public testing::TestWithParam<WrittenConditionCase>
{
};

TEST_P(ConditionWriteTest, WritesTheTagAndReadsBack)
{
    // The condition is a plain base object, so its type number alone decides the tag. The 9 turns
    // up in no expected text.
    kiv::TriggerCondition condition(GetParam().eventType, 9);
    const std::string tag = kivparser::player::GetConditionTagName(condition);
    if (!*GetParam().written) {
        EXPECT_EQ(tag, "");
        return;
    }
    TiXmlElement xml(tag);
    kivparser::player::SerializeConditionAttributes(condition, &xml);
    EXPECT_EQ(Print(xml), GetParam().written);
    auto back = kivparser::CreateTriggerCondition(&xml);
    ASSERT_NE(back, nullptr);
    kivparser::DeserializeConditionAttributes(&xml, *back);
    EXPECT_EQ(back->GetEventType(), GetParam().readBack);
}

// Reset and Redo go out as clickCondition, so reading turns them into Click and the difference is
// lost. FocusOut and Hidden write their word although a bare focusCondition would be read as
// FocusOut too. Types 0, 2, 26 and ExpressionHolds have no tag.
INSTANTIATE_TEST_SUITE_P(
    Types, ConditionWriteTest,
    testing::Values(
        WrittenConditionCase { C::Reset, "<clickCondition />", C::Click },
        WrittenConditionCase { C::Redo, "<clickCondition />", C::Click },
        WrittenConditionCase { C::FocusOut, "<focusCondition focus=\"out\" />", C::FocusOut },
        WrittenConditionCase { C::Checked, "<checkedChangedCondition isChecked=\"true\" />",
                               C::Checked },
        WrittenConditionCase { C::MediaPauses, "<mediaCondition state=\"pause\" />",
                               C::MediaPauses },
        WrittenConditionCase { C::RecordingStarts, "<oralCondition state=\"startRecord\" />",
                               C::RecordingStarts },
        WrittenConditionCase { C::Hidden, "<visibleChangedCondition visible=\"false\" />",
                               C::Hidden },
        WrittenConditionCase { 2, "", 0 }, WrittenConditionCase { C::ExpressionHolds, "", 0 },
        WrittenConditionCase { 26, "", 0 }, WrittenConditionCase { 0, "", 0 }));

// The click flag leaves no trace in the text, the hover flag comes back as it was, and the time
// fields are checked in their written form.
TEST(Conditions, FlagsAndTimesRoundTripAsThePartsSay)
{
    kiv::ClickCondition click(1, true);
    TiXmlElement clickXml(kivparser::player::GetConditionTagName(click));
    kivparser::player::SerializeConditionAttributes(click, &clickXml);
    EXPECT_EQ(Print(clickXml), "<clickCondition />");

    kiv::HoverCondition hover(1, true);
    TiXmlElement hoverXml("hoverCondition");
    kivparser::player::SerializeConditionAttributes(hover, &hoverXml);
    auto back = kivparser::CreateTriggerCondition(&hoverXml);
    kivparser::DeserializeConditionAttributes(&hoverXml, *back);
    EXPECT_TRUE(dynamic_cast<kiv::HoverCondition &>(*back).restoreState);
    // The bare tag gives false, so the true above must have come from the written text and not
    // from a default.
    Xml bare("<hoverCondition/>");
    auto fresh = kivparser::CreateTriggerCondition(bare.Root());
    kivparser::DeserializeConditionAttributes(bare.Root(), *fresh);
    EXPECT_FALSE(dynamic_cast<kiv::HoverCondition &>(*fresh).restoreState);

    // TimeSpan goes out as type 3, the number that the reading table maps back to it.
    kiv::TimeCondition time(C::TimeSpan, 1, "00:10.000", 5000);
    TiXmlElement timeXml("timeCondition");
    kivparser::player::SerializeConditionAttributes(time, &timeXml);
    EXPECT_EQ(Print(timeXml), "<timeCondition type=\"3\" time=\"00:10.000\" duration=\"5000\" />");
}

// Indexes count from 1 over the model's list, and an observable without an element leaves a gap.
// The second one here, of kind 2, is dropped, so the written indexes are 1 and 3.
TEST(Conditions, ObservablesKeepTheirPositionsAsIndexes)
{
    kiv::VariableChangedCondition condition(0);
    condition.AppendObservable({ 0, 4, "", -1 });
    condition.AppendObservable({ 2, 5, "x", -1 });
    condition.AppendObservable({ 1, 6, "text", -1 });
    TiXmlElement xml("variableChangedCondition");
    kivparser::player::SerializeConditionAttributes(condition, &xml);
    EXPECT_EQ(Print(xml),
              "<variableChangedCondition><observables>"
              "<variableObservable index=\"1\" id=\"4\" />"
              "<elementObservable index=\"3\" id=\"6\" property=\"text\" />"
              "</observables></variableChangedCondition>");
    auto back = kivparser::CreateTriggerCondition(&xml);
    kivparser::DeserializeConditionAttributes(&xml, *back);
    auto &read = dynamic_cast<kiv::VariableChangedCondition &>(*back);
    // Reading goes by order and closes the gap: the observable written with index 3 is now at
    // position 1 of two.
    ASSERT_EQ(read.GetObservableCount(), 2);
    EXPECT_EQ(read.GetObservableAt(1), (kiv::Operand { 1, 6, "text", -1 }));
    EXPECT_EQ(back->GetTargetId(), 0);
}

// The four fields of an expected operand are its kind, id, text and question index. The text is a
// property name, a value or other content, depending on the tag.
struct OperandCase
{
    const char *xml;
    kiv::Operand expected;
};

class OperandTest : public testing::TestWithParam<OperandCase>
{
};

TEST_P(OperandTest, ReadsTheFieldsItsTagNames)
{
    Xml xml(GetParam().xml);
    kiv::Operand operand;
    kivparser::DeserializeOperand(xml.Root(), operand);
    EXPECT_EQ(operand, GetParam().expected);
}

// The tag fixes the kind, except for operand, which takes it from target. Attributes that a tag
// does not use are ignored, so id 9 on a valueOperand leaves the id at 0. A questionOperand
// without questionIndex gets 0 and not -1. An unknown tag ends with kind -1, which stands for no
// operand.
INSTANTIATE_TEST_SUITE_P(
    Tags, OperandTest,
    testing::Values(
        OperandCase { "<variableOperand id='3' property='p'/>", { 0, 3, "", -1 } },
        OperandCase { "<elementOperand id='4' property='text'/>", { 1, 4, "text", -1 } },
        OperandCase { "<valueOperand value='10' id='9'/>", { 2, 0, "10", -1 } },
        OperandCase { "<exerciseOperand id='5' property='score'/>", { 3, 5, "score", -1 } },
        OperandCase { "<questionOperand exerciseId='6' property='r'/>", { 4, 6, "r", 0 } },
        OperandCase { "<questionOperand exerciseId='6' questionIndex='2'/>", { 4, 6, "", 2 } },
        OperandCase { "<layerOperand id='7' property='visible'/>", { 20, 7, "visible", -1 } },
        OperandCase { "<operand target='8' id='1' content='c'/>", { 8, 1, "c", 0 } },
        OperandCase { "<otherOperand id='1'/>", { -1, 0, "", -1 } }));

TEST(Expressions, ReadOperatorsAndTheFirstTwoOperands)
{
    Xml xml("<compositeExpression op='and'>"
            "<expression op='&gt;='><variableOperand id='1'/><valueOperand value='2'/>"
            "<variableOperand id='3'/></expression>"
            "<Expression op='=='/>"
            "<expression/></compositeExpression>");
    kiv::CompositeExpression composite;
    kivparser::DeserializeCompositeExpression(xml.Root(), composite);
    // The word and is not an operator the reader knows, so op becomes None. The word is lost, and
    // writing gives an empty op.
    EXPECT_EQ(composite.op, kiv::Expression::None);
    // Three children give two sub-expressions, because Expression with a capital is not the tag
    // looked for. The second one kept is the bare expression, as its op of None instead of ==
    // shows.
    ASSERT_EQ(composite.GetSubCount(), 2);
    const kiv::Expression &first = *composite.GetSubAt(0);
    EXPECT_EQ(first.op, kiv::Expression::GreaterOrEqual);
    EXPECT_EQ(first.left, (kiv::Operand { 0, 1, "", -1 }));
    // The third operand of the sub-expression has no side to go to and does not displace the first
    // two.
    EXPECT_EQ(first.right, (kiv::Operand { 2, 0, "2", -1 }));
    EXPECT_EQ(composite.GetSubAt(1)->op, kiv::Expression::None);
    TiXmlElement written("compositeExpression");
    kivparser::player::SerializeCompositeExpression(composite, &written);
    EXPECT_EQ(Attr(&written, "op"), "");
}

TEST(Expressions, WriteOperandsByKindAndDropKindsWithoutAnElement)
{
    kiv::Expression expression;
    expression.op = kiv::Expression::NotEqual;
    // Kind -1 has no element, so the left side vanishes from the text while the right side keeps
    // index 2.
    expression.left = { -1, 0, "", -1 };
    expression.right = { 0, 12, "", -1 };
    TiXmlElement xml("expression");
    kivparser::player::SerializeExpression(expression, &xml);
    EXPECT_EQ(Print(xml),
              "<expression op=\"!=\"><variableOperand index=\"2\" id=\"12\" /></expression>");
    kiv::Expression back;
    kivparser::DeserializeExpression(&xml, back);
    // Reading fills the left side first and does not heed the index, so the surviving operand
    // moves from right to left.
    EXPECT_EQ(back.left, (kiv::Operand { 0, 12, "", -1 }));
    EXPECT_EQ(back.right, kiv::Operand());

    // Kinds 5 and 7 both become valueOperand; abc gains quotes and 9 does not. TinyXML puts an
    // attribute in single quotes when its value contains a double quote, hence the mixed quoting
    // in the first row. Kind 9 has no element and leaves the parent empty.
    const struct
    {
        kiv::Operand operand;
        const char *written;
    } cases[] = {
        { { 7, 0, "abc", -1 }, "<p><valueOperand index=\"1\" value='&quot;abc&quot;' /></p>" },
        { { 5, 0, "9", -1 }, "<p><valueOperand index=\"1\" value=\"9\" /></p>" },
        { { 3, 2, "s", -1 }, "<p><exerciseOperand id=\"2\" index=\"1\" property=\"s\" /></p>" },
        { { 4, 2, "s", 3 },
          "<p><questionOperand exerciseId=\"2\" index=\"1\" property=\"s\" questionIndex=\"3\" "
          "/></p>" },
        { { 20, 2, "v", -1 }, "<p><layerOperand index=\"1\" id=\"2\" property=\"v\" /></p>" },
        { { 9, 2, "v", -1 }, "<p />" },
    };
    for (const auto &entry : cases) {
        TiXmlElement parent("p");
        kivparser::player::SerializeOperand(1, entry.operand, &parent);
        EXPECT_EQ(Print(parent), entry.written);
    }
    // The added quotes are not taken off on reading. The three characters abc go out with kind 8
    // and come back as five, quotes included, with kind 2, the kind of a valueOperand.
    TiXmlElement quoted("p");
    kivparser::player::SerializeOperand(1, { 8, 0, "abc", -1 }, &quoted);
    kiv::Operand text;
    kivparser::DeserializeOperand(quoted.FirstChildElement(), text);
    EXPECT_EQ(text, (kiv::Operand { 2, 0, "\"abc\"", -1 }));
}

// A type of 0 means that the tag, or the attribute that decides its kind, names no action.
struct ActionCase
{
    const char *xml;
    int type;
};

class ActionTagTest : public testing::TestWithParam<ActionCase>
{
};

TEST_P(ActionTagTest, MapsTagsAndDecidingAttributes)
{
    Xml xml(GetParam().xml);
    EXPECT_EQ(kivparser::GetActionType(xml.Root()), GetParam().type);
    // The attributes are not deserialized in this test, so creation itself has to read the ones
    // that decide the kind.
    std::unique_ptr<kiv::TriggerAction> action = kivparser::CreateTriggerAction(xml.Root());
    if (GetParam().type == 0) {
        EXPECT_EQ(action, nullptr);
        return;
    }
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(static_cast<int>(action->GetType()), GetParam().type);
    // Written back under the same tag.
    EXPECT_EQ(kivparser::player::GetActionTagName(*action), xml.Root()->ValueStr());
}

// Four tags need an attribute to settle the kind: gotoStoryAction, playMediaAction,
// mainMediaAction and rescissionRestrictionsAction. A value outside the known ones, such as
// playType 3, or a missing purpose gives no action instead of a default one.
INSTANTIATE_TEST_SUITE_P(
    Tags, ActionTagTest,
    testing::Values(
        ActionCase { "<openUrlAction/>", 1 },
        ActionCase { "<gotoStoryAction purpose='story'/>", 2 },
        ActionCase { "<gotoStoryAction purpose='page'/>", 3 },
        ActionCase { "<gotoStoryAction/>", 0 }, ActionCase { "<playMediaAction playType='1'/>", 4 },
        ActionCase { "<playMediaAction playType='2'/>", 5 },
        ActionCase { "<playMediaAction playType='3'/>", 0 },
        ActionCase { "<mainMediaAction type='1'/>", 6 },
        ActionCase { "<mainMediaAction type='2'/>", 7 }, ActionCase { "<mainMediaAction/>", 0 },
        ActionCase { "<playAudioEffectAction/>", 8 },
        ActionCase { "<changeDynamicPanelStateAction/>", 9 }, ActionCase { "<effectAction/>", 10 },
        ActionCase { "<setVariableAction/>", 11 }, ActionCase { "<setElementPropertyAction/>", 11 },
        ActionCase { "<rescissionRestrictionsAction type='skipPage'/>", 12 },
        ActionCase { "<rescissionRestrictionsAction type='other'/>", 0 },
        ActionCase { "<showLayerAction/>", 13 }, ActionCase { "<hideLayerAction/>", 14 },
        ActionCase { "<showAllLayersAction/>", 15 }, ActionCase { "<hideAllLayersAction/>", 16 },
        ActionCase { "<changeElementStateAction/>", 17 }, ActionCase { "<restudyAction/>", 18 },
        ActionCase { "<resetPagesAndGotoAction/>", 19 }, ActionCase { "<unknownAction/>", 0 }));

// The written text is compared as a string, so the order of the attributes is part of what is
// expected.
struct AttributeCase
{
    const char *xml;
    const char *written;
};

class ActionAttributeTest : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(ActionAttributeTest, ReadsAndWritesTheKindsFields)
{
    Xml xml(GetParam().xml);
    std::unique_ptr<kiv::TriggerAction> action = kivparser::CreateTriggerAction(xml.Root());
    ASSERT_NE(action, nullptr);
    kivparser::DeserializeActionAttributes(xml.Root(), *action);
    TiXmlElement written(kivparser::player::GetActionTagName(*action));
    kivparser::player::SerializeActionAttributes(*action, &written);
    EXPECT_EQ(Print(written), GetParam().written);
}

// The writer uses its own order: purpose is first in the XML read and last in the one written.
// Missing ids of an effectAction come out as 0, and the unknown attribute x is dropped. For
// setVariableAction a sourceId of 0 counts as no source, so the source property is lost and an
// empty value is written. setElementPropertyAction leaves out an empty sourceProperty but writes a
// delayTime of 0 that was not given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionAttributeTest,
    testing::Values(
        AttributeCase { "<openUrlAction url='http://127.0.0.1/a?b=1&amp;c'/>",
                        "<openUrlAction url=\"http://127.0.0.1/a?b=1&amp;c\" />" },
        AttributeCase { "<gotoStoryAction purpose='page' id='3' pageId='4'/>",
                        "<gotoStoryAction id=\"3\" pageId=\"4\" purpose=\"page\" />" },
        AttributeCase { "<playMediaAction playType='2' targetId='8'/>",
                        "<playMediaAction targetId=\"8\" playType=\"2\" />" },
        AttributeCase { "<mainMediaAction type='1'/>", "<mainMediaAction type=\"1\" />" },
        AttributeCase { "<playAudioEffectAction res='r1'/>",
                        "<playAudioEffectAction res=\"r1\" />" },
        AttributeCase { "<changeDynamicPanelStateAction targetId='2' state='s'/>",
                        "<changeDynamicPanelStateAction targetId=\"2\" state=\"s\" />" },
        AttributeCase { "<effectAction/>", "<effectAction targetId=\"0\" effectId=\"0\" />" },
        AttributeCase {
            "<rescissionRestrictionsAction type='skipPage' id='1' pageId='2'/>",
            "<rescissionRestrictionsAction id=\"1\" pageId=\"2\" type=\"skipPage\" />" },
        AttributeCase { "<showLayerAction targetId='5' hideOther='true'/>",
                        "<showLayerAction targetId=\"5\" hideOther=\"true\" />" },
        AttributeCase { "<hideLayerAction targetId='5'/>", "<hideLayerAction targetId=\"5\" />" },
        AttributeCase { "<showAllLayersAction x='1'/>", "<showAllLayersAction />" },
        AttributeCase {
            "<changeElementStateAction targetId='1' stateId='2' stateName='n'/>",
            "<changeElementStateAction targetId=\"1\" stateId=\"2\" stateName=\"n\" />" },
        AttributeCase { "<resetPagesAndGotoAction ids='4,9,12'/>",
                        "<resetPagesAndGotoAction ids=\"4,9,12\" />" },
        AttributeCase { "<resetPagesAndGotoAction/>", "<resetPagesAndGotoAction ids=\"\" />" },
        AttributeCase { "<setVariableAction targetId='5' value='10'/>",
                        "<setVariableAction targetId=\"5\" value=\"10\" />" },
        AttributeCase { "<setVariableAction targetId='5' sourceId='0' sourceProperty='p'/>",
                        "<setVariableAction targetId=\"5\" value=\"\" />" },
        AttributeCase {
            "<setElementPropertyAction targetId='1' targetProperty='t' sourceId='7'/>",
            "<setElementPropertyAction targetId=\"1\" targetProperty=\"t\" sourceId=\"7\" "
            "delayTime=\"0\" />" },
        AttributeCase {
            "<setElementPropertyAction targetId='1' sourceId='7' sourceProperty='q'/>",
            "<setElementPropertyAction targetId=\"1\" targetProperty=\"\" sourceId=\"7\" "
            "sourceProperty=\"q\" delayTime=\"0\" />" }));

TEST(Assignments, ReadTargetsAndSourcesByKind)
{
    Xml xml("<setElementPropertyAction targetId='3' targetProperty='text' sourceId='7'/>");
    kiv::AssignmentAction action(1);
    kivparser::DeserializeAssignment(xml.Root(), action);
    EXPECT_EQ(action.target, (kiv::Operand { 1, 3, "text", -1 }));
    // A source id without a source property is taken as a variable, kind 0, as in the operand
    // table.
    EXPECT_EQ(action.source, (kiv::Operand { 0, 7, "", -1 }));

    // A target of kind 5 gets no attributes written, and the value of the source is left out with
    // it. The element stays as the caller made it.
    kiv::AssignmentAction unknown(5);
    unknown.source = { 2, 0, "v", -1 };
    TiXmlElement written("setVariableAction");
    kivparser::player::SerializeAssignment(unknown, &written);
    EXPECT_EQ(Print(written), "<setVariableAction />");
}

// The XML document is gone once this returns, so the trigger must hold its own copies of what it
// read. The root's tag is not checked: a test below passes one named t.
kiv::Trigger ReadTrigger(const std::string &text)
{
    Xml xml(text);
    kiv::Trigger trigger;
    kivparser::DeserializeTrigger(xml.Root(), trigger);
    return trigger;
}

TEST(Triggers, TheLastConditionWinsAndCasesBeatBareActions)
{
    const kiv::Trigger trigger = ReadTrigger(
        "<trigger id='8'><clickCondition/><hoverCondition/><timeCondition type='9'/>"
        "<actions><openUrlAction/></actions>"
        "<cases><case name='a'><actions><hideAllLayersAction/></actions></case><x/></cases>"
        "</trigger>");
    EXPECT_EQ(trigger.id, 8);
    ASSERT_NE(trigger.GetEventCondition(), nullptr);
    // Type 9 makes no condition, so the timeCondition at the end does not replace the hover one,
    // the last that could be read.
    EXPECT_EQ(trigger.GetEventCondition()->GetEventType(), C::Hover);
    // Children of cases count whatever their tag, so x gives a second case. The openUrlAction
    // outside is ignored because cases are present.
    ASSERT_EQ(trigger.GetCaseCount(), 2);
    EXPECT_EQ(trigger.GetCaseAt(0)->name, "a");
    EXPECT_EQ(trigger.GetCaseAt(0)->GetActionAt(0)->GetType(), kiv::ActionType::HideAllLayers);

    // Without cases the bare actions are gathered in one case with an empty name. The unknown
    // noAction is skipped, so one action of two remains.
    const kiv::Trigger bare
        = ReadTrigger("<t><actions><openUrlAction delayTime='300'/><noAction/></actions></t>");
    EXPECT_EQ(bare.id, 0);
    ASSERT_EQ(bare.GetCaseCount(), 1);
    EXPECT_EQ(bare.GetCaseAt(0)->name, "");
    ASSERT_EQ(bare.GetCaseAt(0)->GetActionCount(), 1);
    EXPECT_EQ(bare.GetCaseAt(0)->GetActionAt(0)->GetDelay(), 300);

    EXPECT_EQ(ReadTrigger("<trigger/>").GetCaseCount(), 0);
}

TEST(Triggers, WriteElseFlagsByPositionAndFlattenGroups)
{
    kiv::Trigger trigger = ReadTrigger(
        "<trigger id='1'><cases>"
        "<case elseEnabled='false' name='a'/><case elseEnabled='false'/><case elseEnabled='true'/>"
        "</cases></trigger>");
    kiv::TriggerCase &first = *trigger.GetCaseAt(0);
    auto *grouped = new kiv::EffectAction;
    grouped->duration = 1000;
    grouped->SetDelay(100);
    grouped->SetGroupId(4);
    auto *second = new kiv::AssignmentAction(0);
    second->SetDelay(50);
    second->SetGroupId(4);
    auto *property = new kiv::AssignmentAction(1);
    property->SetDelay(70);
    property->SetGroupId(4);
    first.AppendAction(grouped);
    first.AppendAction(second);
    first.AppendAction(property);
    TiXmlElement xml("trigger");
    kivparser::player::SerializeTrigger(trigger, &xml);
    const TiXmlElement *cases = xml.FirstChildElement("cases");
    const TiXmlElement *caseXml = cases->FirstChildElement("case");
    // The stored flag is not what gets written. The position decides, false for the first case and
    // true for the later ones, so the second case changes from false to true.
    EXPECT_EQ(Attr(caseXml, "elseEnabled"), "false");
    EXPECT_EQ(Attr(caseXml, "order"), "1");
    EXPECT_EQ(Attr(caseXml->NextSiblingElement(), "elseEnabled"), "true");
    EXPECT_EQ(Attr(caseXml->NextSiblingElement()->NextSiblingElement(), "elseEnabled"), "true");
    const TiXmlElement *action = caseXml->FirstChildElement("actions")->FirstChildElement();
    EXPECT_EQ(Attr(action, "delayTime"), "100");
    EXPECT_EQ(Attr(action, "index"), "1");
    action = action->NextSiblingElement();
    EXPECT_EQ(action->ValueStr(), "setVariableAction");
    // Group timing is turned into a plain delay. The second action of group 4 starts when the
    // first has ended: 100 delay + 1000 duration + 50 own delay = 1150.
    EXPECT_EQ(Attr(action, "delayTime"), "1150");
    action = action->NextSiblingElement();
    // An element property keeps its own delay.
    EXPECT_EQ(Attr(action, "delayTime"), "70");
    EXPECT_EQ(Attr(action, "index"), "3");

    kiv::Trigger back;
    kivparser::DeserializeTrigger(&xml, back);
    EXPECT_FALSE(back.GetCaseAt(0)->elseEnabled);
    EXPECT_TRUE(back.GetCaseAt(1)->elseEnabled);
    EXPECT_TRUE(back.GetCaseAt(2)->elseEnabled);
    EXPECT_EQ(back.GetCaseAt(0)->GetActionAt(1)->GetDelay(), 1150);
    // The group itself does not survive, so its timing lives on in the larger delay alone and the
    // action read back has group 0.
    EXPECT_EQ(back.GetCaseAt(0)->GetActionAt(1)->GetGroupId(), 0);
}

// The cases element is written even when there are no cases, while a missing condition leaves
// nothing in the text.
TEST(Triggers, AnEmptyTriggerWritesIdAndEmptyCases)
{
    kiv::Trigger trigger;
    trigger.id = 5;
    TiXmlElement xml("trigger");
    kivparser::player::SerializeTrigger(trigger, &xml);
    EXPECT_EQ(Print(xml), "<trigger id=\"5\"><cases /></trigger>");
}

TEST(Triggers, ExpressionConditionsNeedASubExpressionToBeWritten)
{
    const kiv::Trigger trigger = ReadTrigger(
        "<trigger><cases>"
        "<case><expressionCondition/></case>"
        "<case><expressionCondition><compositeExpression op='||'><expression op='=='>"
        "<variableOperand id='1'/><valueOperand value='1'/></expression></compositeExpression>"
        "</expressionCondition></case></cases></trigger>");
    // Reading keeps an expression condition that holds no sub-expression, so this case still
    // differs from one without a condition until it is written.
    ASSERT_NE(trigger.GetCaseAt(0)->GetExpressionCondition(), nullptr);
    EXPECT_EQ(trigger.GetCaseAt(0)->GetExpressionCondition()->expression.GetSubCount(), 0);
    EXPECT_EQ(trigger.GetCaseAt(1)->GetExpressionCondition()->expression.op, kiv::Expression::Or);

    TiXmlElement xml("trigger");
    kivparser::player::SerializeTrigger(trigger, &xml);
    kiv::Trigger back;
    kivparser::DeserializeTrigger(&xml, back);
    // The writer drops the condition without a sub-expression, so the first case comes back with
    // none. The second has one sub-expression and survives.
    EXPECT_EQ(back.GetCaseAt(0)->GetExpressionCondition(), nullptr);
    ASSERT_NE(back.GetCaseAt(1)->GetExpressionCondition(), nullptr);
    EXPECT_EQ(back.GetCaseAt(1)->GetExpressionCondition()->expression.GetSubCount(), 1);
}

TEST(TriggerLists, KeepTheFirstOfAnIdAndOptionallyDropConditionless)
{
    Xml xml("<triggers><trigger id='1'><clickCondition/></trigger>"
            "<trigger id='1'><hoverCondition/></trigger><trigger id='2'/></triggers>");
    kiv::TriggerList withAll(77);
    kivparser::DeserializeTriggerList(xml.Root(), withAll, true);
    // Three triggers give two, because the second with id 1 is dropped and the first keeps its
    // click condition. The 77 given to the list arrives as the target of that condition.
    ASSERT_EQ(withAll.GetCount(), 2);
    EXPECT_EQ(withAll.GetAt(0)->GetEventCondition()->GetEventType(), C::Click);
    EXPECT_EQ(withAll.GetAt(0)->GetEventCondition()->GetTargetId(), 77);
    kiv::TriggerList withConditions(77);
    // With false as the last argument trigger 2, which has no condition, is left out as well, and
    // just trigger 1 remains.
    kivparser::DeserializeTriggerList(xml.Root(), withConditions, false);
    EXPECT_EQ(withConditions.GetCount(), 1);
}

} // namespace

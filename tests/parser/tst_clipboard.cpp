/*
 * Checks the XML texts that carry pieces of a courseware through the clipboard. The tests build an
 * element, layer, page, trigger, case or action, turn it into text with a Convert call, compare
 * its beginning or whole, and read it back into a separate object with the matching Init call. The
 * reads differ in what they keep: elements, layers and cases come back as they were, while pages
 * and triggers get new ids. Null pieces and unusable texts must leave the target as it was. The
 * fixture supplies the element registry and the page store that reading needs.
 */
#include "xmlfixture.h"

#include "parser/utility.h"

#include "model/effectaction.h"
#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/propertylayout.h"
#include "model/showlayeraction.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"

#include <memory>
#include <string>

namespace {

using kivparser::Utility;

class ClipboardTest : public testing::Test
{
protected:
    ClipboardTest()
        : m_pages(&m_factories)
    {
    }

    // Without a parent the new element belongs to the caller, so the raw pointer from the registry
    // goes straight into a unique_ptr.
    std::unique_ptr<kiv::Element> Make(const char *kind)
    {
        return std::unique_ptr<kiv::Element>(m_factories.CreateElement(kind, 0, nullptr));
    }

    // Declared before m_pages, which is given its address: members are built in this order and
    // destroyed in reverse, so the registry outlives the page store.
    kiv::ElementFactoryManager m_factories;
    kiv::PageManager m_pages;
};

TEST_F(ClipboardTest, ElementsAreStampedAndIndentedAndTheOriginalStaysUntouched)
{
    auto element = Make("rect");
    element->id = 77;
    element->name = "box";
    element->GetLayout()->x = 5;
    const std::string text = Utility::ConvertElementToXml("abc", 12, *element, false);
    // rfind with position 0 matches only at the very start, so this is a prefix test and fixes the
    // order of the stamped attributes too.
    EXPECT_EQ(text.rfind("<element cut=\"false\" coursewareId=\"abc\" pageId=\"12\" id=\"77\" "
                         "index=\"0\"",
                         0),
              0u)
        << text;
    // The style is a direct child of the stamped root, hence one level of four spaces.
    EXPECT_NE(text.find("\n    <style x=\"5\""), std::string::npos) << text;
    EXPECT_NE(text.find("\n    <points />\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(Utility::GetCoursewareId(text.c_str()), "abc");
    EXPECT_EQ(element->GetLayout()->x, 5);

    auto pasted = Make("rect");
    Utility::InitElementFromXml(*pasted, text.c_str(), m_factories, m_pages);
    // An element keeps its id when read back, unlike a page or a trigger.
    EXPECT_EQ(pasted->id, 77);
    EXPECT_EQ(pasted->name, "box");
    EXPECT_EQ(pasted->GetLayout()->x, 5);
}

TEST_F(ClipboardTest, ShowsNestingByFourSpacesALevel)
{
    auto group = Make("group");
    // The group is passed as the parent and holds the new text element, so the returned pointer is
    // dropped here.
    m_factories.CreateElement("text", 0, group.get());
    const std::string text = Utility::ConvertElementToXml("c", 1, *group, true);
    EXPECT_EQ(text.rfind("<element cut=\"true\"", 0), 0u);
    // The children of the root are indented by four spaces and their children by eight.
    EXPECT_NE(text.find("\n    <elements>\n        <text "), std::string::npos) << text;
}

TEST_F(ClipboardTest, LayersKeepTheirIdsAndStampedOrigin)
{
    kiv::Layer layer(31);
    layer.name = "upper";
    layer.GetElementList().AppendElement(Make("image").release());
    const std::string text = Utility::ConvertLayerToXml("cw", 4, layer, true);
    EXPECT_EQ(
        text.rfind("<slideLayer cut=\"true\" coursewareId=\"cw\" pageId=\"4\" name=\"upper\"", 0),
        0u)
        << text;
    // Starts with id 0, so the 31 checked below can only come from the text.
    kiv::Layer pasted(0);
    Utility::InitLayerFromXml(pasted, text.c_str(), m_factories, m_pages, 800, 600);
    EXPECT_EQ(pasted.id, 31);
    EXPECT_EQ(pasted.name, "upper");
    EXPECT_EQ(pasted.GetElementList().GetElementCount(), 1);
}

TEST_F(ClipboardTest, PastedPagesGetANewIdForThemAndTheirTriggers)
{
    const kiv::SharedPtr<kiv::Page> source = m_pages.NewPage(500);
    kiv::Trigger trigger;
    trigger.id = 3;
    // Made with neither page's id, so the target id checked at the end has to be set on the way.
    kiv::TriggerCondition enter(7, 0);
    trigger.SetEventCondition(enter);
    source->GetTriggerList().Append(trigger);
    const std::string text = Utility::ConvertPageToXml(*source);
    EXPECT_EQ(text.rfind("<page id=\"500\"", 0), 0u);
    // A page's text is not stamped with a courseware id, and asking for it gives an empty string.
    EXPECT_EQ(Utility::GetCoursewareId(text.c_str()), "");

    const kiv::SharedPtr<kiv::Page> target = m_pages.NewPage(600);
    Utility::InitPageFromXml(text.c_str(), m_factories, m_pages, *target, 800, 600);
    // The new id is neither the 500 in the text nor the 600 the target had before.
    EXPECT_NE(target->id, 500);
    EXPECT_NE(target->id, 600);
    // The store may or may not list the page under its new id, but that id must not lead to a
    // different page.
    EXPECT_FALSE(m_pages.Exist(target->id) && m_pages.GetById(target->id).Get() != target.Get());
    ASSERT_EQ(target->GetTriggerList().GetCount(), 1);
    // The trigger list and the page condition in it have to follow the new id, or the trigger
    // would still point at the page it was copied from.
    EXPECT_EQ(target->GetTriggerList().GetOwnerId(), target->id);
    EXPECT_EQ(target->GetTriggerList().GetAt(0)->GetEventCondition()->GetTargetId(), target->id);
}

TEST_F(ClipboardTest, TriggersGetNewIdsCasesAndActionsKeepTheirs)
{
    kiv::Trigger trigger;
    trigger.id = 9;
    trigger.AppendCase("only")->AppendAction(new kiv::ShowLayerAction);
    const std::string text = Utility::ConvertTriggerToXml(&trigger);
    kiv::Trigger first;
    kiv::Trigger second;
    // One text is read twice, as in pasting twice: both triggers must differ from the 9 in the
    // text and from each other.
    Utility::InitTriggerFromXml(&first, text.c_str());
    Utility::InitTriggerFromXml(&second, text.c_str());
    EXPECT_NE(first.id, 9);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.GetCaseAt(0)->name, "only");

    kiv::TriggerCase source("named");
    // Kept in a variable because the lone action's text is made from it further down, after it was
    // appended to the case.
    auto *effect = new kiv::EffectAction;
    effect->SetGroupId(44);
    effect->targetId = 6;
    source.AppendAction(effect);
    const std::string caseText = Utility::ConvertTriggerCaseToXml(&source);
    EXPECT_EQ(caseText.rfind("<triggerCase>\n    <case name=\"named\"", 0), 0u) << caseText;
    kiv::TriggerCase pasted;
    Utility::InitTriggerCaseFromXml(&pasted, caseText.c_str());
    EXPECT_EQ(pasted.name, "named");
    ASSERT_EQ(pasted.GetActionCount(), 1);
    // Within a case the group id survives the round trip.
    EXPECT_EQ(pasted.GetActionAt(0)->GetGroupId(), 44);

    const std::string actionText = Utility::ConvertTriggerActionToXml(effect);
    // The text of a single action leaves out the group id 44, and the effect id that was never set
    // is written as 0.
    EXPECT_EQ(actionText,
              "<triggerAction>\n    <effectAction targetId=\"6\" effectId=\"0\" />\n"
              "</triggerAction>\n");
    kiv::EffectAction chosen;
    Utility::InitTriggerActionFromXml(&chosen, actionText.c_str());
    EXPECT_EQ(chosen.targetId, 6);
}

TEST_F(ClipboardTest, NullPiecesAndTextsThatAreNotXmlChangeNothing)
{
    EXPECT_EQ(Utility::ConvertTriggerToXml(nullptr), "");
    EXPECT_EQ(Utility::ConvertTriggerCaseToXml(nullptr), "");
    EXPECT_EQ(Utility::ConvertTriggerActionToXml(nullptr), "");
    // With a null target there is nothing to compare; the calls only have to return.
    Utility::InitTriggerFromXml(nullptr, "<trigger/>");
    Utility::InitTriggerCaseFromXml(nullptr, "<triggerCase><case/></triggerCase>");
    Utility::InitTriggerActionFromXml(nullptr, "<triggerAction><effectAction/></triggerAction>");

    kiv::Trigger trigger;
    const int id = trigger.id;
    kiv::TriggerCase triggerCase("kept");
    const kiv::SharedPtr<kiv::Page> page = m_pages.NewPage(70);
    kiv::EffectAction action;
    action.targetId = 3;
    // Plain words, an empty text, an element that is never closed and a null pointer. The cast
    // gives the null the same type as the literals, which the braced list needs.
    for (const char *text : { "not xml", "", "<open>", static_cast<const char *>(nullptr) }) {
        Utility::InitTriggerFromXml(&trigger, text);
        Utility::InitTriggerCaseFromXml(&triggerCase, text);
        Utility::InitPageFromXml(text, m_factories, m_pages, *page, 800, 600);
        Utility::InitTriggerActionFromXml(&action, text);
        EXPECT_EQ(Utility::GetCoursewareId(text), "");
    }
    // A successful read would have given the trigger a new id, so the old one shows that nothing
    // was read.
    EXPECT_EQ(trigger.id, id);
    EXPECT_EQ(trigger.GetCaseCount(), 0);
    EXPECT_EQ(triggerCase.name, "kept");
    EXPECT_EQ(page->id, 70);
    EXPECT_EQ(action.targetId, 3);
    // This one is well-formed XML, but the wrapper holds no case, so the target is left alone as
    // well.
    Utility::InitTriggerCaseFromXml(&triggerCase, "<triggerCase/>");
    EXPECT_EQ(triggerCase.name, "kept");
}

} // namespace

/*
 * Feeds small inline XML texts to the editor readers, checks the model objects they fill, and in
 * many cases writes those objects out again and reads the result back. Tests built on the fixture
 * share its factories, its page manager and one courseware; the trigger, style library and
 * resource library tests use plain local objects instead. Expected values cover defaults for
 * absent attributes, tolerated tag names, attribute and child order, and input the reader drops or
 * refuses. Coverage runs from single elements through triggers and libraries to pages and complete
 * courseware documents.
 */
#include "elementfixture.h"

#include "parser/editorparser.h"
#include "parser/elementxml.h"
#include "parser/triggerxml.h"

#include "model/assignmentaction.h"
#include "model/courseware.h"
#include "model/effect.h"
#include "model/effectaction.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/elementgroup.h"
#include "model/elementoralcontrol.h"
#include "model/elementpic.h"
#include "model/elementshape.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtable.h"
#include "model/elementtext.h"
#include "model/expressioncondition.h"
#include "model/knowledgepointlist.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/paneldata.h"
#include "model/propertylayout.h"
#include "model/propertyoral.h"
#include "model/propertytext.h"
#include "model/resourcedir.h"
#include "model/resourcefile.h"
#include "model/resourcelibrary.h"
#include "model/story.h"
#include "model/stylelibrary.h"
#include "model/tableitem.h"
#include "model/tablerow.h"
#include "model/textstyle.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using kivparser::EditorParser;

// Binds the shared element fixture to the editor's reader and writer by passing them as template
// arguments, so the same helpers can serve another pair of functions. It adds a courseware for
// tests that need a complete document.
class EditorTest : public ElementFixture<&kivparser::DeserializeEditorElement,
                                         &kivparser::SerializeEditorElement>
{
protected:
    // The base class is constructed before the members, so m_factories already exists when its
    // address is handed to the courseware, and it is destroyed after the courseware.
    EditorTest()
        : m_courseware(&m_factories)
    {
    }

    // Kind defaults to the common element type for tests that look at shared fields; a test that
    // needs subclass accessors names the subclass.
    template<typename Kind = kiv::Element> std::unique_ptr<Kind> Read(const std::string &text)
    {
        return ReadXml<Kind>(text);
    }

    static std::unique_ptr<TiXmlElement> Write(kiv::Element &element) { return WriteXml(element); }

    // Goes through printed text instead of handing the tree straight to the reader, so escaping
    // and attribute formatting are tested along with the field mapping.
    template<typename Kind> std::unique_ptr<Kind> RoundTrip(kiv::Element &element)
    {
        return Read<Kind>(Print(*Write(element)));
    }

    // Passes on the parser's result, which these tests expect to be 0 on success and -1 on
    // refusal. It fills the shared m_courseware, so a second call within one test works on a model
    // that already holds data.
    int Parse(const std::string &text)
    {
        return EditorParser::ParseCourseware(text.c_str(), m_courseware, m_factories);
    }

    // The index is a position in the page manager, not a page id. The pointer is dereferenced
    // unchecked, so callers first assert that Parse succeeded.
    kiv::Page &PageAt(int index) { return *m_courseware.GetPageManager()->GetPageAt(index); }

    kiv::Courseware m_courseware;
};

// One row of the layout test: raw attribute text for the style tag, followed by the three layout
// values expected from it.
struct LocalCase
{
    const char *style;
    int localX;
    int localRotation;
    int rotation;
};

class EditorLayoutTest : public EditorTest, public testing::WithParamInterface<LocalCase>
{
};

TEST_P(EditorLayoutTest, ReadsLocalFramesAndTheirOlderNames)
{
    // The attribute text is pasted into the tag as it stands, so a row can combine old and new
    // spellings or leave some out.
    auto element = Read(std::string("<rect><style ") + GetParam().style + "/></rect>");
    EXPECT_EQ(element->GetLayout()->localX, GetParam().localX);
    EXPECT_EQ(element->GetLayout()->localRotation, GetParam().localRotation);
    EXPECT_EQ(element->GetLayout()->rotation, GetParam().rotation);
}

// The first two rows give both spellings: a non-zero local_x wins, so 5 and 7 give 7, while a
// local_x of 0 leaves localX at 5. The last two compare the angles: localRotation keeps 400, but
// rotation brings 400 down to 40. A rotation of exactly 360 stays 360, so the reduction is not a
// plain remainder.
INSTANTIATE_TEST_SUITE_P(
    Frames, EditorLayoutTest,
    testing::Values(LocalCase { "localX='5' local_x='7'", 7, 0, 0 },
                    LocalCase { "localX='5' local_x='0'", 5, 0, 0 },
                    LocalCase { "localRotation='400' rotation='400'", 0, 400, 40 },
                    LocalCase { "local_rotation='30' rotation='360'", 0, 30, 360 }));

TEST_F(EditorTest, ElementsKeepEveryFieldThroughAWrite)
{
    auto text = Read<kiv::ElementText>(
        "<text id='5' index='3' visible='false' name='Title' isLock='true' isTextArea='true'>"
        "<style x='1' y='2' width='3' height='4' localX='9' flipHorizontal='true'/>"
        "<textFormat fontSize='30' fontColor='#ff112233' lineHeight='49' bold='true'/>"
        "<content></content></text>");
    EXPECT_EQ(text->name, "Title");
    EXPECT_TRUE(text->locked);
    EXPECT_FALSE(text->visible);
    EXPECT_EQ(text->GetFontSize(), 30);
    // The line height of 49 in the text is not kept but becomes 100, unlike the font size of 30 on
    // the same tag, which comes through unchanged.
    EXPECT_EQ(text->GetLineHeight(), 100);
    EXPECT_TRUE(text->IsBold());
    EXPECT_TRUE(text->GetLayout()->flipHorizontal);
    // Set on the model because the source held an empty content element. The angle brackets make
    // the later read depend on the writer protecting markup inside the text.
    text->content = "<p>kept</p>";
    auto xml = Write(*text);
    // Attr returns this marker for an absent attribute, which keeps it distinct from one that is
    // present but empty. The group id must not be written at all here.
    EXPECT_EQ(Attr(xml.get(), "groupId"), "<missing>");
    EXPECT_EQ(Attr(xml.get(), "name"), "Title");
    // Collects the names in document order, each followed by a space, which is why the expected
    // string ends with one. A moved, added or lost attribute fails the comparison.
    std::string names;
    for (const TiXmlAttribute *attribute = xml->FirstAttribute(); attribute;
         attribute = attribute->Next())
        names += std::string(attribute->Name()) + " ";
    EXPECT_EQ(names,
              "id index visible dragEnabled acceptDrops defaultStateName isStateMain "
              "stateId name isLock isTextArea lineLetters ");
    auto back = Read<kiv::ElementText>(Print(*xml));
    EXPECT_EQ(back->content, "<p>kept</p>");
    EXPECT_EQ(back->GetLayout()->localX, 9);
    EXPECT_EQ(back->index, 3);
    EXPECT_FALSE(back->visible);

    // An empty content is taken as it is, where the player keeps the old one.
    auto emptied = Read<kiv::ElementText>("<text><style/><content/></text>");
    EXPECT_EQ(emptied->content, "");
}

// The style child acts as the switch for the common fields: without it the id, name and lock in
// the tag are ignored and the element keeps what it had on creation. That is why nearly every
// other snippet carries an empty style tag.
TEST_F(EditorTest, WithoutStyleNothingCommonIsRead)
{
    auto element = Read("<image id='44' name='n' isLock='true' isClipped='true'/>");
    EXPECT_NE(element->id, 44);
    EXPECT_EQ(element->name, "");
    EXPECT_FALSE(element->locked);
}

TEST_F(EditorTest, ShapesKeepPointsAndOriginsWithoutMargins)
{
    auto shape = Read<kiv::ElementShape>(
        "<star res='r'><style x='10' y='10' width='20' height='20'/>"
        "<shapeStyle thickness='3'/><points><point x='1' y='2'/><p x='3'/></points>"
        "<originStyle x='4' alpha='50'/></star>");
    // Children of points count whatever their tag is called, so both point and p are taken. The
    // second gives no y, which reads as 0 and yields the point (3, 0).
    ASSERT_EQ(shape->GetPointCount(), 2);
    EXPECT_EQ(shape->GetPointAt(1), (kiv::Point { 3, 0 }));
    EXPECT_EQ(shape->GetOriginX(), 4);
    EXPECT_EQ(shape->GetOriginAlpha(), 50);
    // The originStyle tag gives x and alpha but no width, and the absent width reads as 0.
    EXPECT_EQ(shape->GetOriginWidth(), 0);
    auto xml = Write(*shape);
    // The frame is written back at x 10 although the outline is 3 thick, so the writer must not
    // shift the position by the thickness.
    EXPECT_EQ(Attr(xml->FirstChildElement("style"), "x"), "10");
    EXPECT_EQ(Attr(xml->FirstChildElement("shapeStyle"), "thickness"), "3");
    auto back = Read<kiv::ElementShape>(Print(*xml));
    EXPECT_EQ(back->GetPointCount(), 2);
    EXPECT_EQ(back->GetThickness(), 3);
    EXPECT_EQ(back->GetResId(), "r");
}

TEST_F(EditorTest, ImagesKeepTheirClipOnlyWhenClipped)
{
    auto picture = Read<kiv::ElementPic>(
        "<image res='p' shadow='1'><style x='5'/>"
        "<clipInfo x='1' y='2' width='3' height='4' resId='c' originResId='o' shape='2'/></image>");
    // The source does contain a clipInfo tag, but isClipped is absent, so its contents are passed
    // over and the resource id stays empty.
    EXPECT_FALSE(picture->isClipped);
    EXPECT_EQ(picture->clipInfo.resId, "");
    // Switching the flag on in the model makes the writer emit the clip, and the written flag in
    // turn makes the reader accept it. Both halves are needed for the values below to survive.
    picture->isClipped = true;
    picture->clipInfo.resId = "clip";
    picture->clipInfo.originWidth = 77;
    auto xml = Write(*picture);
    // The position stays at 5 even though the picture has a shadow.
    EXPECT_EQ(Attr(xml->FirstChildElement("style"), "x"), "5");
    auto back = Read<kiv::ElementPic>(Print(*xml));
    EXPECT_TRUE(back->isClipped);
    EXPECT_EQ(back->clipInfo.resId, "clip");
    EXPECT_EQ(back->clipInfo.originWidth, 77);
    EXPECT_EQ(back->GetShadow(), 1);
}

TEST_F(EditorTest, TablesKeepSectionsAndCells)
{
    auto table = Read<kiv::ElementTable>(
        "<table row='2' column='2' res='t'><style/>"
        "<horizontalHeader><sections><section section='80'/><s section='90'/></sections>"
        "</horizontalHeader><verticalHeader><sections><section section='30'/></sections>"
        "</verticalHeader><rows>"
        "<row><columns><column rowSpan='2' borderMask='0'><text content='A'>"
        "<textFormat fontSize='12'/></text><border fillColor='#ffff0000' thickness='2'/>"
        "</column><column/><column><text content='extra'/></column></columns></row>"
        "<row><columns><column zorder='3'/></columns></row><row/></rows></table>");
    // The row and column attributes fix the size at 2 by 2. The third cell of the first row and
    // the third row lie outside it and are dropped instead of enlarging the table.
    ASSERT_EQ(table->GetRowCount(), 2);
    ASSERT_EQ(table->GetColumnCount(), 2);
    // The second section uses the tag s instead of section and still counts, so sections are taken
    // by position and not by tag name.
    EXPECT_EQ(table->GetHorizontalSectionSize(1), 90);
    EXPECT_EQ(table->GetVerticalSectionSize(0), 30);
    const kiv::TableItem &first = *table->GetItem(0, 0);
    EXPECT_EQ(first.GetText(), "A");
    EXPECT_EQ(first.GetRowSpan(), 2);
    EXPECT_EQ(first.GetBorderMask(), 0);
    EXPECT_EQ(first.GetTextStyleOption().fontSize, 12);
    // The cell's background comes from the fillColor on its border tag.
    EXPECT_EQ(first.GetBackgroundColor(), "#ffff0000");
    // This cell is an empty column tag, so it gets the default mask of 15. The explicit 0 on the
    // first cell must stay 0 and not be mistaken for an absent value.
    EXPECT_EQ(table->GetItem(0, 1)->GetBorderMask(), 15);
    EXPECT_EQ(table->GetItem(1, 0)->GetZorder(), 3);

    auto back = RoundTrip<kiv::ElementTable>(*table);
    EXPECT_EQ(back->GetResId(), "t");
    EXPECT_EQ(back->GetHorizontalSectionSize(0), 80);
    EXPECT_EQ(back->GetItem(0, 0)->GetText(), "A");
    EXPECT_EQ(back->GetItem(0, 0)->GetBorderStyleOption().thickness, 2);
    EXPECT_EQ(back->GetItem(1, 0)->GetZorder(), 3);
}

TEST_F(EditorTest, OralSettingsKeepReferencesAndRecordings)
{
    auto oral = Read<kiv::ElementOralControl>(
        "<oralControl res='sys' custom='true' customRes='mine' customFile='f.mp3' "
        "showResultWidget='false'><style/><reference ref='12' use_ref='false'>Hello</reference>"
        "</oralControl>");
    kiv::PropertyOral &property = *oral->GetPropertyOral();
    // The tag's showResultWidget attribute is what sets this flag.
    EXPECT_FALSE(property.IsAutoShowResult());
    EXPECT_EQ(property.GetReferenceText(), "Hello");
    EXPECT_EQ(property.GetReferenceRef(), 12);
    EXPECT_FALSE(property.IsReferenceUseRef());
    // The recordings belonged to the empty text the fresh element held.
    EXPECT_EQ(property.GetPronunciationRes(), "sys");
    // The custom flag survives the change of reference text even though the getter above returns
    // the system recording. The custom resource itself is therefore checked through the written
    // customRes attribute below.
    EXPECT_TRUE(property.IsCustomPronunciation());
    auto xml = Write(*oral);
    EXPECT_EQ(Attr(xml.get(), "customRes"), "mine");
    EXPECT_EQ(Attr(xml->FirstChildElement("reference"), "ref"), "12");
    EXPECT_EQ(Attr(xml->FirstChildElement("reference"), "use_ref"), "false");
}

// Writing a layer orders its elements by index, but keeps hidden ones and leaves the index values
// alone. With indexes 3, 1 and 1 the output runs 1, 1, 3 and is not renumbered to 1, 2, 3.
TEST_F(EditorTest, ListsAreSortedButNeitherFilteredNorRenumbered)
{
    kiv::Layer layer(3);
    // Only the first entry names the pair type; the bare braces after it take their type from that
    // one.
    for (const auto &[index, visible] :
         { std::pair<int, bool> { 3, true }, { 1, false }, { 1, true } }) {
        kiv::Element *element = m_factories.CreateElement("rect", 0, nullptr);
        element->index = index;
        element->visible = visible;
        layer.GetElementList().AppendElement(element);
    }
    TiXmlElement xml("slideLayer");
    EditorParser::SerializeLayer(layer, &xml);
    std::vector<std::string> written;
    for (const TiXmlElement *element = xml.FirstChildElement("elements")->FirstChildElement();
         element; element = element->NextSiblingElement())
        written.push_back(Attr(element, "id") + ":" + Attr(element, "index") + ":"
                          + Attr(element, "visible"));
    // Looked up after the write, and still in append order: the second and third elements come out
    // first, then the first. Sorting therefore affects the output and not the model, and the two
    // elements with index 1 keep their relative order.
    const kiv::ElementList &list = layer.GetElementList();
    EXPECT_EQ(written,
              (std::vector<std::string> { std::to_string(list.GetElementAt(1)->id) + ":1:false",
                                          std::to_string(list.GetElementAt(2)->id) + ":1:true",
                                          std::to_string(list.GetElementAt(0)->id) + ":3:true" }));
    // An unnamed layer still gets a name attribute, present but empty, and it has to be the first
    // one.
    EXPECT_EQ(Attr(&xml, "name"), "");
    EXPECT_STREQ(xml.FirstAttribute()->Name(), "name");
}

TEST_F(EditorTest, GroupsKeepChildOrderAndSummariesTheirGroupIds)
{
    auto group = Read<kiv::ElementGroup>("<group><style/><elements><rect id='1' index='2'><style/>"
                                         "</rect><rect id='2' index='1'><style/></rect></elements>"
                                         "</group>");
    // Unlike a layer, a group writes its children in stored order: the child with index 2 stays
    // ahead of the one with index 1.
    auto xml = Write(*group);
    const TiXmlElement *first = xml->FirstChildElement("elements")->FirstChildElement();
    EXPECT_EQ(Attr(first, "id"), "1");
    EXPECT_EQ(Attr(first->NextSiblingElement(), "id"), "2");

    auto summary = Read<kiv::ElementSummaryControl>(
        "<summaryControl><style/><group id='7' name='learned'><style/></group>"
        "<group id='8'><style/></group></summaryControl>");
    // The first group tag in the summary becomes the learned group; both groups keep the ids 7 and
    // 8 from the text when written.
    EXPECT_EQ(summary->GetLearnedGroup()->name, "learned");
    auto written = Write(*summary);
    EXPECT_EQ(Attr(written->FirstChildElement("group"), "id"), "7");
    EXPECT_EQ(Attr(written->FirstChildElement("group")->NextSiblingElement("group"), "id"), "8");
    // Checked after the write to show that serializing did not change the id in the model.
    EXPECT_EQ(summary->GetLearnedGroup()->id, 7);
}

TEST_F(EditorTest, PanelsKeepSnapshotsAndWhiteboardsReadNothing)
{
    // Creates the page that the panel state's ref='42' points to before the panel is read, and
    // holds it for the length of the test.
    const kiv::SharedPtr<kiv::Page> shown = m_pages.NewPage(42);
    auto panel = Read<kiv::ElementDynamicPanel>(
        "<dynamicPanel><style/><states><state name='a' ref='42' snapshot='snap'/></states>"
        "</dynamicPanel>");
    ASSERT_EQ(panel->GetPanelCount(), 1);
    EXPECT_EQ(panel->GetPanelAt(0)->snapshot, "snap");
    EXPECT_EQ(Attr(Write(*panel)->FirstChildElement("states")->FirstChildElement(), "snapshot"),
              "snap");
    auto board = Read("<whiteboard id='5' res='w'><style x='3'/></whiteboard>");
    // A whiteboard takes neither its id nor its style from the text, so x stays 0. It is also
    // written as a bare tag, which means the res attribute does not survive either.
    EXPECT_NE(board->id, 5);
    EXPECT_EQ(board->GetLayout()->x, 0);
    EXPECT_EQ(Print(*Write(*board)), "<whiteboard />");
}

TEST_F(EditorTest, MoveEffectsKeepControlPoints)
{
    auto element = Read("<image><style/><effects><eff id='1' action='move' moveType='2'>"
                        "<customPoints value='1,1|2,2'/><controlPoints><point x='5' y='6'/>"
                        "<point x='7'/><p y='8'/></controlPoints></eff></effects></image>");
    ASSERT_EQ(element->GetEffectList().GetCount(), 1);
    // The effect carries both a two-point customPoints string and three controlPoints children. A
    // count of 3 shows that the children are used, and that the two sets are not added together to
    // give 5.
    EXPECT_EQ(element->GetEffectList().GetAt(0)->GetControlPointCount(), 3);
    auto back = RoundTrip<kiv::Element>(*element);
    const kiv::Effect &effect = *back->GetEffectList().GetAt(0);
    EXPECT_EQ(effect.moveType, 2);
    EXPECT_EQ(effect.GetControlPointCount(), 3);
    // The third child has the tag p and no x, so it reads as (0, 8), and it keeps its place
    // through the round trip.
    EXPECT_EQ(effect.GetControlPointAt(2), (kiv::Point { 0, 8 }));
}

TEST_F(EditorTest, TogglesGetTheirFixedFrameThroughTheTextReader)
{
    // The text overload fills an element the caller has already created, so the test makes one
    // through the factory first.
    std::unique_ptr<kiv::Element> radio(m_factories.CreateElement("radioButton", 0, nullptr));
    EditorParser::DeserializeElement("<radioButton><style width='100' height='30'/></radioButton>",
                                     m_factories, m_pages, *radio);
    // The 100 by 30 in the style is replaced by a fixed 60 by 60 frame.
    EXPECT_EQ(radio->GetLayout()->width, 60);
    EXPECT_EQ(radio->GetLayout()->height, 60);
    std::unique_ptr<kiv::Element> rect(m_factories.CreateElement("rect", 0, nullptr));
    // Remembered so that the two failing reads below, one of text that is not XML and one of a
    // null pointer, can be shown to leave the element's id alone.
    const int id = rect->id;
    EditorParser::DeserializeElement("not xml", m_factories, m_pages, *rect);
    EditorParser::DeserializeElement(nullptr, m_factories, m_pages, *rect);
    EXPECT_EQ(rect->id, id);
    // The document overload adds the element as the root, with its type as the tag name.
    TiXmlDocument document;
    EditorParser::SerializeElement(document, *rect);
    EXPECT_EQ(document.RootElement()->ValueStr(), "rect");
}

// Parses the text and returns the trigger by value. The XML tree dies with this function, so the
// trigger must hold its own data and no pointers into the tree.
kiv::Trigger ReadEditorTrigger(const std::string &text)
{
    Xml xml(text);
    kiv::Trigger trigger;
    kivparser::DeserializeEditorTrigger(xml.Root(), trigger);
    return trigger;
}

TEST(EditorTriggers, KeepFlagsGroupsDelaysAndResetTags)
{
    kiv::Trigger trigger = ReadEditorTrigger(
        "<trigger id='3' expand='false'><resetCondition/><cases><case name='c' expand='false'>"
        "<actions><effectAction groupId='5' delayTime='100' targetId='1'/>"
        "<setVariableAction groupId='5' delayTime='50'><lvalue id='3'/>"
        "<rvalue target='2' content='42'/></setVariableAction>"
        "<setElementPropertyAction targetId='9' targetProperty='t' value='v'/>"
        "</actions></case><case/></cases></trigger>");
    EXPECT_FALSE(trigger.expand);
    // The event type is taken from the name of the condition tag, which has no attributes here.
    EXPECT_EQ(trigger.GetEventCondition()->GetEventType(), kiv::TriggerCondition::Reset);
    const kiv::TriggerCase &first = *trigger.GetCaseAt(0);
    EXPECT_FALSE(first.expand);
    EXPECT_TRUE(trigger.GetCaseAt(1)->expand);
    // The first two actions share group 5 but have delays of 100 and 50, so the delay belongs to
    // the action and not to the group.
    EXPECT_EQ(first.GetActionAt(1)->GetGroupId(), 5);
    EXPECT_EQ(first.GetActionAt(1)->GetDelay(), 50);
    // Casting to a reference makes a wrong action type throw and fail the test, where a pointer
    // cast would yield null and then be dereferenced.
    const auto &assignment = dynamic_cast<const kiv::AssignmentAction &>(*first.GetActionAt(1));
    // The operand fields are target, id, content and extra. The lvalue gives only an id of 3, and
    // the fields it leaves out read as 0 or empty.
    EXPECT_EQ(assignment.target, (kiv::Operand { 0, 3, "", 0 }));
    EXPECT_EQ(assignment.source, (kiv::Operand { 2, 0, "42", 0 }));
    // An assignment in the player's form inside an editor case.
    const auto &player = dynamic_cast<const kiv::AssignmentAction &>(*first.GetActionAt(2));
    // In this form targetId becomes the operand's id and targetProperty its content, with target
    // 1. Extra is -1 here, not the 0 that an absent extra gives in the editor's form.
    EXPECT_EQ(player.target, (kiv::Operand { 1, 9, "t", -1 }));
    EXPECT_EQ(player.source.content, "v");

    dynamic_cast<kiv::EffectAction &>(*trigger.GetCaseAt(0)->GetActionAt(0)).duration = 1000;
    TiXmlElement xml("trigger");
    kivparser::SerializeEditorTrigger(trigger, &xml);
    EXPECT_EQ(Attr(&xml, "expand"), "false");
    ASSERT_NE(xml.FirstChildElement("resetCondition"), nullptr);
    const TiXmlElement *caseXml = xml.FirstChildElement("cases")->FirstChildElement();
    EXPECT_EQ(Attr(caseXml, "expand"), "false");
    EXPECT_STREQ(caseXml->LastAttribute()->Name(), "expand");
    const TiXmlElement *second
        = caseXml->FirstChildElement("actions")->FirstChildElement()->NextSiblingElement();
    // The full text is compared, so fields the source left out must now appear with their
    // defaults. The index counts from 1, making the second action 2.
    EXPECT_EQ(Print(*second),
              "<setVariableAction groupId=\"5\" delayTime=\"50\" index=\"2\">"
              "<lvalue target=\"0\" id=\"3\" content=\"\" extra=\"0\" />"
              "<rvalue target=\"2\" id=\"0\" content=\"42\" extra=\"0\" />"
              "</setVariableAction>");
    kiv::Trigger back;
    kivparser::DeserializeEditorTrigger(&xml, back);
    EXPECT_EQ(back.GetCaseAt(0)->GetActionAt(1)->GetDelay(), 50);
    EXPECT_EQ(back.GetCaseAt(0)->GetActionAt(1)->GetGroupId(), 5);

    // With no expand attribute a trigger counts as expanded, so only an explicit false collapses
    // it.
    EXPECT_TRUE(ReadEditorTrigger("<trigger/>").expand);
    EXPECT_EQ(ReadEditorTrigger("<trigger><redoCondition/></trigger>")
                  .GetEventCondition()
                  ->GetEventType(),
              kiv::TriggerCondition::Redo);
}

// Two operand tags are accepted on reading, but both sides are written as operand. A value operand
// turns into target 2 with its value as the content and an extra of -1.
TEST(EditorTriggers, ExpressionsWriteOneOperandFormAndReadBoth)
{
    const kiv::Trigger trigger = ReadEditorTrigger(
        "<trigger><cases><case><expressionCondition><compositeExpression op='&amp;&amp;'>"
        "<expression op='=='><operand target='1' id='4' content='text' extra='2'/>"
        "<valueOperand value='x'/></expression></compositeExpression></expressionCondition>"
        "</case></cases></trigger>");
    const kiv::Expression &expression
        = *trigger.GetCaseAt(0)->GetExpressionCondition()->expression.GetSubAt(0);
    EXPECT_EQ(expression.left, (kiv::Operand { 1, 4, "text", 2 }));
    EXPECT_EQ(expression.right, (kiv::Operand { 2, 0, "x", -1 }));
    // The case writer fills an element supplied by the caller, so a case can be checked without
    // the trigger around it.
    TiXmlElement xml("case");
    kivparser::SerializeEditorTriggerCase(*trigger.GetCaseAt(0), &xml);
    const TiXmlElement *written = Xml::Find(&xml, "expression");
    EXPECT_EQ(Print(*written),
              "<expression index=\"1\" op=\"==\">"
              "<operand index=\"1\" target=\"1\" id=\"4\" content=\"text\" extra=\"2\" />"
              "<operand index=\"2\" target=\"2\" id=\"0\" content=\"x\" extra=\"-1\" />"
              "</expression>");
}

TEST(StyleLibraryXml, KeepsColoursAndStylesAndReusesTheLastFormat)
{
    kiv::StyleLibrary library;
    library.themeColors = { "#ff0000", "a;b" };
    kiv::TextStyle style;
    style.name = "Heading";
    style.sample = "Aa";
    style.fontSize = 30;
    library.AppendStyle(style);
    TiXmlElement xml("styleLibrary");
    EditorParser::SerializeStyleLibrary(library, &xml);
    // Each colour is followed by a semicolon and nothing is escaped, so a colour that itself
    // contains one, such as a;b, comes back as two entries.
    EXPECT_EQ(Attr(xml.FirstChildElement("themeColors"), "value"), "#ff0000;a;b;");
    kiv::StyleLibrary back;
    EditorParser::DeserializeStyleLibrary(&xml, back);
    EXPECT_EQ(back.themeColors, (std::vector<std::string> { "#ff0000", "a", "b" }));
    ASSERT_EQ(back.GetStyleCount(), 1);
    EXPECT_EQ(back.GetStyleAt(0)->name, "Heading");
    EXPECT_EQ(back.GetStyleAt(0)->fontSize, 30);

    Xml styles("<library><themeColors value='#1;;#2;x'/><styles><intro/>"
               "<style name='a'><textFormat fontSize='30'/></style><other name='b'/></styles>"
               "</library>");
    EditorParser::DeserializeStyleLibrary(styles.Root(), back);
    // A semicolon ends an entry: the empty one between #1 and #2 is skipped, and the trailing x
    // has no semicolon after it and is dropped. The colours from the earlier read are gone, so
    // reading replaces the list.
    EXPECT_EQ(back.themeColors, (std::vector<std::string> { "#1", "#2" }));
    // The intro tag yields no style, while the tag called other does.
    ASSERT_EQ(back.GetStyleCount(), 2);
    EXPECT_EQ(back.GetStyleAt(1)->name, "b");
    // Style b has no textFormat of its own and takes the size of 30 from style a before it.
    EXPECT_EQ(back.GetStyleAt(1)->fontSize, 30);
    Xml single("<library><styles><style name='only'/></styles></library>");
    EditorParser::DeserializeStyleLibrary(single.Root(), back);
    EXPECT_TRUE(back.themeColors.empty());
    // The carried format does not outlive a call: the last read ended at size 30, yet a style
    // without a format in a new read starts at 24. The absent themeColors tag also empties the
    // list.
    EXPECT_EQ(back.GetStyleAt(0)->fontSize, 24);
}

TEST(ResourceLibraryXml, KeepsRecordsFoldersAndEntries)
{
    kiv::ResourceLibrary library;
    library.Append("r1", "png", "n", "u", 3, "tagged", "image", 1);
    library.GetRoot().SetExpanded(true);
    kiv::ResourceFile entry;
    entry.res = "r1";
    // The brackets here and the angle brackets below are characters with meaning in XML, so this
    // checks that free text survives being written and read.
    entry.content = "a ]] b";
    entry.relatedResources = "<x>";
    library.GetRoot().AddFile(entry);
    kiv::ResourceDir *sub = library.GetRoot().AppendSub("pictures");
    // Putting the same entry two folders down checks that writing and reading descend through
    // nested folders, not just the root's direct children.
    sub->AppendSub("deeper")->AddFile(entry);
    TiXmlElement xml("resourceLibrary");
    EditorParser::SerializeResourceLibrary(library, &xml);
    EXPECT_EQ(Attr(xml.FirstChildElement("resources")->FirstChildElement(), "tag"), "tagged");
    kiv::ResourceLibrary back;
    EditorParser::DeserializeResourceLibrary(&xml, back);
    EXPECT_EQ(back.GetById("r1")->tag, "tagged");
    EXPECT_TRUE(back.GetRoot().IsExpanded());
    EXPECT_EQ(back.GetRoot().GetName(), "root");
    ASSERT_EQ(back.GetRoot().GetFiles().size(), 1u);
    EXPECT_EQ(back.GetRoot().GetFiles()[0].content, "a ]] b");
    EXPECT_EQ(back.GetRoot().GetFiles()[0].relatedResources, "<x>");
    ASSERT_EQ(back.GetRoot().GetSubCount(), 1);
    ASSERT_EQ(back.GetRoot().GetSubAt(0)->GetSubCount(), 1);
    EXPECT_EQ(back.GetRoot().GetSubAt(0)->GetSubAt(0)->GetFiles().size(), 1u);

    Xml twice("<l><dirs><files><file res='a' name='first'/><file res='a' name='second'/></files>"
              "<subs><sub name='s'/><sub name='s'/></subs></dirs></l>");
    // Reads into a library that is already filled, and the earlier record r1 is gone afterwards.
    // Two files with the same resource collapse into the first, whereas two folders with the same
    // name are both kept.
    EditorParser::DeserializeResourceLibrary(twice.Root(), back);
    EXPECT_EQ(back.GetCount(), 0);
    ASSERT_EQ(back.GetRoot().GetFiles().size(), 1u);
    EXPECT_EQ(back.GetRoot().GetFiles()[0].name, "first");
    EXPECT_EQ(back.GetRoot().GetSubCount(), 2);
}

// Wraps a fragment in the root and courseware tags. The attributes are pasted directly behind the
// tag name, so a caller's own text must begin with a space.
std::string EditorDocument(const std::string &courseware,
                           const std::string &attributes = " versionName='1.8'")
{
    return "<kiv><courseware" + attributes + ">" + courseware + "</courseware></kiv>";
}

// Adds the nesting in which the parser expects pages, with a single chapter around them.
std::string EditorPages(const std::string &pages)
{
    return "<chapters><chapter><pages>" + pages + "</pages></chapter></chapters>";
}

TEST_F(EditorTest, PagesReadTheirEditorFieldsAndRecomputeTheirEnd)
{
    ASSERT_EQ(Parse(EditorDocument(EditorPages(
                  "<normalPage id='1' number='1' startTime='00:10.000' endTime='00:30.000' "
                  "title='Intro' timeCursor='700' snapshot='s' primaryFullscreen='false'>"
                  "<screen mode='0'/><style backgroundImage='bg'/>"
                  "<mediaResources><mediaResource startTime='00:00.000' endTime='00:05.000'/>"
                  "</mediaResources><timers r='true'><timer start='00:01.000'/></timers>"
                  "<triggers><trigger id='1'/><trigger id='2'><pageEnterCondition/></trigger>"
                  "</triggers></normalPage>"))),
              0);
    kiv::Page &page = PageAt(0);
    EXPECT_EQ(page.name, "Intro");
    EXPECT_EQ(page.timeCursor, 700);
    EXPECT_EQ(page.snapshot, "s");
    // The screen tag decides this flag: mode 0 gives true although the attribute on the page says
    // false. The next test checks the opposite pair.
    EXPECT_TRUE(page.primaryFullscreen);
    EXPECT_EQ(page.backgroundRawImage, "bg");
    // Recomputed from the media and not taken from the text: a start of 10 s plus a medium of 5 s
    // gives 15000 ms, where the attribute says 30 s.
    EXPECT_EQ(page.endTime, 15000);
    EXPECT_EQ(page.GetTimers().GetAt(0)->start, 1000);
    // The trigger with id 1 has no event condition and is left out of the page's list.
    ASSERT_EQ(page.GetTriggerList().GetCount(), 1);
    EXPECT_EQ(page.GetTriggerList().GetAt(0)->id, 2);

    TiXmlElement xml("normalPage");
    EditorParser::SerializePage(page, &xml);
    // The single image read from the text is written under both attribute names. The frame, absent
    // from the source, is written as 1280 by 720.
    EXPECT_EQ(Print(*xml.FirstChildElement("style")),
              "<style backgroundRawImage=\"bg\" backgroundImage=\"bg\" x=\"0\" y=\"0\" "
              "width=\"1280\" height=\"720\" />");
    EXPECT_EQ(Attr(xml.FirstChildElement("timers"), "r"), "true");
    EXPECT_EQ(xml.FirstChildElement()->ValueStr(), "mediaResources");
    // The layers tag is written even though the page was read without one.
    EXPECT_NE(xml.FirstChildElement("slideLayers"), nullptr);
}

TEST_F(EditorTest, ScreenModeOneIsNotFullscreenHere)
{
    ASSERT_EQ(Parse(EditorDocument(EditorPages(
                  "<normalPage primaryFullscreen='true'><screen mode='1'/></normalPage>"))),
              0);
    EXPECT_FALSE(PageAt(0).primaryFullscreen);
}

TEST_F(EditorTest, TheStartStoryTakesEveryPageAndEveryMedium)
{
    ASSERT_EQ(Parse(EditorDocument(EditorPages("<normalPage id='1' number='1'/>"
                                               "<normalPage id='2' number='-1'/>")
                                       + "<primary><res id='a' startTime='00:00.000' "
                                         "endTime='00:10.000' mediaStartTime='00:02.000'/>"
                                         "<res id='b'/></primary>",
                                   " version='2.0'")),
              0);
    // This document uses version instead of versionName, and the reader accepts it for the same
    // field.
    EXPECT_EQ(m_courseware.versionName, "2.0");
    ASSERT_EQ(m_courseware.GetStoryCount(), 1);
    const kiv::Story &story = *m_courseware.GetStoryAt(0);
    EXPECT_TRUE(story.isStart);
    // With no stories tag, one start story is made that takes both pages, including the one
    // numbered -1.
    EXPECT_EQ(story.GetPageCount(), 2);
    ASSERT_EQ(story.GetPrimaryMedia().GetCount(), 2);
    // The media offset is added to the end time: 10 s plus 2 s gives 12000 ms. The second medium
    // has no times at all, so its end equals its start.
    EXPECT_EQ(story.GetPrimaryMedia().GetAt(0)->endTime, 12000);
    EXPECT_EQ(story.GetPrimaryMedia().GetAt(1)->endTime,
              story.GetPrimaryMedia().GetAt(1)->startTime);
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetCount(), 2);
    EXPECT_EQ(PageAt(0).startTime, 0);
}

TEST_F(EditorTest, AnEmptyStoriesElementKeepsTheFirstPageStart)
{
    ASSERT_EQ(Parse(EditorDocument(EditorPages("<normalPage number='1' startTime='00:05.000'/>")
                                   + "<stories/><themeColors value='#1;#2'/>")),
              0);
    EXPECT_EQ(PageAt(0).startTime, 5000);
    // A stories tag without children still leaves the courseware with one story.
    EXPECT_EQ(m_courseware.GetStoryCount(), 1);
    // The second colour has no semicolon after it and is dropped, as in the style library reader.
    EXPECT_EQ(m_courseware.GetStyleLibrary().themeColors, (std::vector<std::string> { "#1" }));
}

TEST_F(EditorTest, CoursewaresWithoutStoriesWriteEmptyPagesStoriesAndPrimary)
{
    TiXmlDocument document;
    // Writes the courseware as the fixture built it, before any parse, so the values below are the
    // writer's output for an untouched model.
    EditorParser::SerializeCourseware(document, m_courseware);
    const TiXmlElement *courseware = document.RootElement()->FirstChildElement("courseware");
    EXPECT_EQ(Attr(courseware, "versionName"), "1.8");
    EXPECT_EQ(Print(*Xml::Find(courseware, "pages")), "<pages />");
    EXPECT_EQ(Print(*courseware->FirstChildElement("stories")), "<stories />");
    EXPECT_EQ(Print(*courseware->FirstChildElement("primary")), "<primary />");
    std::vector<std::string> order;
    for (const TiXmlElement *child = courseware->FirstChildElement(); child;
         child = child->NextSiblingElement())
        order.push_back(child->ValueStr());
    // The order of the sections is fixed, so a section that moves fails here just like one that is
    // missing.
    EXPECT_EQ(order,
              (std::vector<std::string> { "style", "resources", "variables", "primaryResources",
                                          "mediaResources", "chapters", "stories", "primary" }));
    // The written text must be accepted again. Its stories tag is empty, so the read creates one
    // story, which has no pages to take.
    ASSERT_EQ(Parse(Print(document)), 0);
    ASSERT_EQ(m_courseware.GetStoryCount(), 1);
    EXPECT_EQ(m_courseware.GetStoryAt(0)->GetPageCount(), 0);
}

TEST_F(EditorTest, PagesAreWrittenPerReferenceAndPanelPagesFollow)
{
    ASSERT_EQ(Parse(EditorDocument(
                  EditorPages("<normalPage id='1' number='1'><slideLayers><slideLayer>"
                              "<elements><dynamicPanel><style/><states><state name='s' ref='9'/>"
                              "</states></dynamicPanel></elements></slideLayer></slideLayers>"
                              "</normalPage><normalPage id='2' number='2'/>"
                              "<normalPage id='9' number='-1'><style backgroundColor='#ff000001'/>"
                              "</normalPage>")
                  + "<stories><story id='1' title='T' sign='S'><page ref='1'/><page ref='2'/>"
                    "</story><story id='2'><page ref='1'/></story></stories>")),
              0);
    EXPECT_EQ(m_courseware.GetStoryAt(0)->title, "T");
    EXPECT_EQ(m_courseware.GetStoryAt(0)->sign, "S");
    TiXmlDocument document;
    EditorParser::SerializeCourseware(document, m_courseware);
    std::vector<std::string> pages;
    for (const TiXmlElement *page = Xml::Find(document.RootElement(), "pages")->FirstChildElement();
         page; page = page->NextSiblingElement())
        pages.push_back(Attr(page, "id") + ":" + Attr(page, "number") + ":"
                        + Attr(page, "startTime"));
    // Pages follow the stories' references, with numbers running on across stories: page 1 is used
    // by both and appears twice, as 1 and 3. Page 9 is named only by the panel state, so it comes
    // last and keeps -1. The start time is written but empty.
    EXPECT_EQ(pages, (std::vector<std::string> { "1:1:", "2:2:", "1:3:", "9:-1:" }));
    const TiXmlElement *panelPage
        = Xml::Find(document.RootElement(), "pages")->LastChild()->ToElement();
    // Checks that the panel page is written with its own style and not as a bare reference.
    EXPECT_EQ(Attr(panelPage->FirstChildElement("style"), "backgroundColor"), "#ff000001");
    EXPECT_STREQ(panelPage->LastAttribute()->Name(), "number");
    const TiXmlElement *story = Xml::Find(document.RootElement(), "story");
    EXPECT_EQ(Attr(story, "title"), "T");
    EXPECT_EQ(Attr(story, "sign"), "S");
}

TEST_F(EditorTest, RefusesDeepAndNullTexts)
{
    // Called directly because Parse takes a std::string, which must not be built from a null
    // pointer.
    EXPECT_EQ(EditorParser::ParseCourseware(nullptr, m_courseware, m_factories), -1);
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<group><style/><elements>";
    EXPECT_EQ(Parse(EditorDocument(EditorPages("<normalPage>" + deep + "</normalPage>"))), -1);
    // A root without a courseware tag is refused, whereas a courseware with no pages is accepted
    // and returns 0.
    EXPECT_EQ(Parse("<kiv/>"), -1);
}

} // namespace

/*
 * Covers the XML of elements, layers and drag-drop exercises: what the readers accept, which
 * defaults they fill in and what the writers put out. The tests feed short XML literals through
 * the fixture, look at the resulting model and often write it back to compare text. Factories and
 * the page store are shared within a test, so a page must be in the store before a panel naming it
 * is read. Two themes recur: common attributes are read when a style child is present, and writing
 * may adjust indices, frames or ids on the way out.
 */
#include "elementfixture.h"

#include "parser/dragdropxml.h"
#include "parser/elementxml.h"
#include "parser/layerxml.h"
#include "parser/utility.h"

#include "model/choiceoption.h"
#include "model/dragdropexercise.h"
#include "model/elementaudio.h"
#include "model/elementchoiceexercise.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/elementgroup.h"
#include "model/elementinputtext.h"
#include "model/elementlinebase.h"
#include "model/elementoralcontrol.h"
#include "model/elementpic.h"
#include "model/elementradiobutton.h"
#include "model/elementshape.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtext.h"
#include "model/elementvideo.h"
#include "model/elementwidget.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/propertybackgroundborder.h"
#include "model/propertylayout.h"
#include "model/propertyoral.h"
#include "model/state.h"
#include "model/trigger.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kivparser::player::GetElementType;

// The base takes the reader and the writer as template arguments, which keeps the XML handling out
// of the tests. The parameterised fixtures below derive from this class, so a change to Read or
// Write reaches them too.
class ElementXmlTest : public ElementFixture<&kivparser::player::DeserializeElement,
                                             &kivparser::player::SerializeElement>
{
protected:
    template<typename Kind = kiv::Element> std::unique_ptr<Kind> Read(const std::string &text)
    {
        return ReadXml<Kind>(text);
    }

    static std::unique_ptr<TiXmlElement> Write(kiv::Element &element) { return WriteXml(element); }

    // Width and height are the page size handed to the layer reader. Whiteboards and choice
    // questions are stretched to it, which is why later checks expect 800 and 600.
    std::unique_ptr<kiv::Layer> ReadLayer(const std::string &text, int width = 800,
                                          int height = 600)
    {
        Xml xml(text);
        auto layer = std::make_unique<kiv::Layer>(0);
        kivparser::player::DeserializeLayer(xml.Root(), m_factories, m_pages, *layer, width,
                                            height);
        return layer;
    }
};

struct TypeCase
{
    const char *name;
    int type;
    bool line;
    bool shape;
};

class ElementTypeTest : public testing::TestWithParam<TypeCase>
{
};

// The lookup is case sensitive: text is 8, but Text gives 0, the same as an empty name. Number 5
// is shared, so the line and shape tests are needed to tell bracket, a line, from arrow, a shape.
// blankFilling also maps to 0 although the registry can create it, so 0 does not prove that a kind
// is unknown.
TEST_P(ElementTypeTest, MapsNamesToNumbersAndKinds)
{
    EXPECT_EQ(GetElementType(GetParam().name), GetParam().type);
    EXPECT_EQ(kivparser::Utility::IsLineType(GetParam().name), GetParam().line);
    EXPECT_EQ(kivparser::Utility::IsShapeType(GetParam().name), GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ElementTypeTest,
    testing::Values(TypeCase { "star", 5, false, true }, TypeCase { "bracket", 5, true, false },
                    TypeCase { "arc", 5, true, false }, TypeCase { "arrow", 5, false, true },
                    TypeCase { "choiceQuestion", 4, false, false },
                    TypeCase { "group", 2, false, false }, TypeCase { "audio", 18, false, false },
                    TypeCase { "blankFilling", 0, false, false },
                    TypeCase { "Text", 0, false, false }, TypeCase { "text", 8, false, false },
                    TypeCase { "", 0, false, false }, TypeCase { "lineBase", 0, false, false }));

// Every kind the registry makes: the lines and shapes, and only they, share the number 5, and
// the line and shape tests agree with their classes.
TEST(ElementTypes, LinesAndShapesAreExactlyTheSharedNumber)
{
    kiv::ElementFactoryManager factories;
    const std::set<std::string> linesAndShapes {
        "circle",         "circleHint",  "rect",         "rectHint",           "roundRect",
        "roundRectHint",  "triangle",    "arrow",        "bidirectionalArrow", "star",
        "line",           "lineSegment", "oneArrowLine", "oneSegmentLine",     "twoArrowLine",
        "twoSegmentLine", "arc",         "oneArrowArc",  "twoArrowArc",        "bracket"
    };
    std::vector<std::string> kinds(linesAndShapes.begin(), linesAndShapes.end());
    kinds.insert(kinds.end(),
                 { "text", "audio", "image", "table", "video", "group", "dynamicPanel",
                   "whiteboard", "choiceQuestion", "blankFilling", "widget", "summaryControl",
                   "oralControl", "inputText", "radioButton", "checkBox" });
    for (const std::string &name : kinds) {
        std::unique_ptr<kiv::Element> element(factories.CreateElement(name.c_str(), 0, nullptr));
        ASSERT_NE(element, nullptr) << name;
        // Comparing two truth values checks both directions at once: a listed name must have
        // number 5 and an unlisted one must not.
        EXPECT_EQ(GetElementType(name) == 5, linesAndShapes.count(name) == 1) << name;
        // The pointer cast gives null for an unrelated class, so the name test is held against the
        // real class hierarchy and not against another list of names.
        EXPECT_EQ(kivparser::Utility::IsLineType(name),
                  dynamic_cast<kiv::ElementLineBase *>(element.get()) != nullptr)
            << name;
        EXPECT_EQ(kivparser::Utility::IsShapeType(name),
                  dynamic_cast<kiv::ElementShape *>(element.get()) != nullptr)
            << name;
    }
}

TEST_F(ElementXmlTest, WithoutStyleOnlyTheKindsOwnAttributesAreRead)
{
    auto video = Read<kiv::ElementVideo>("<video id='55' index='4' res='v' visible='false'/>");
    // Without a style child the common attributes are passed over: id, index and visible from the
    // text have no effect, while res is still read.
    EXPECT_NE(video->id, 55);
    EXPECT_EQ(video->index, 0);
    EXPECT_TRUE(video->visible);
    EXPECT_EQ(video->resId, "v");
    EXPECT_EQ(video->duration, -1);
    EXPECT_TRUE(video->converted);
}

TEST_F(ElementXmlTest, CommonPartAndLayout)
{
    auto element = Read("<rect id='12' index='3' visible='false' defaultStateName='s' "
                        "isStateMain='true' stateId='4'>"
                        "<style x='1' y='2' width='30' height='40' rotation='450' "
                        "isAutoAdjust='true'/></rect>");
    EXPECT_EQ(element->id, 12);
    // The trigger list reports its owner by id, so an id read from the text has to reach the list
    // as well as the element.
    EXPECT_EQ(element->GetTriggerList().GetOwnerId(), 12);
    EXPECT_EQ(element->index, 3);
    EXPECT_FALSE(element->visible);
    EXPECT_EQ(element->defaultStateName, "s");
    EXPECT_TRUE(element->stateMain);
    EXPECT_EQ(element->stateId, 4);
    const kiv::PropertyLayout &layout = *element->GetLayout();
    EXPECT_EQ(layout.width, 30);
    EXPECT_EQ(layout.rotation, 90);
    EXPECT_EQ(layout.alpha, 1);
    EXPECT_TRUE(layout.isAutoAdjust);
}

struct FrameCase
{
    const char *style;
    int rotation;
    int alpha;
};

class LayoutReadTest : public ElementXmlTest, public testing::WithParamInterface<FrameCase>
{
};

TEST_P(LayoutReadTest, NormalisesRotationAndAlpha)
{
    auto element = Read(std::string("<image><style ") + GetParam().style + "/></image>");
    EXPECT_EQ(element->GetLayout()->rotation, GetParam().rotation);
    EXPECT_EQ(element->GetLayout()->alpha, GetParam().alpha);
}

// Rotation is reduced to the remainder after whole turns and keeps its sign: -450 becomes -90, and
// -2147483648 becomes -128, since 5965232 turns make 2147483520. Exactly 360 is left alone while
// 720 gives 0. An alpha of 0 comes out as 1, the same as when it is absent.
INSTANTIATE_TEST_SUITE_P(Frames, LayoutReadTest,
                         testing::Values(FrameCase { "rotation='360'", 360, 1 },
                                         FrameCase { "rotation='720' alpha='0'", 0, 1 },
                                         FrameCase { "rotation='-90' alpha='100'", -90, 100 },
                                         FrameCase { "rotation='-450' alpha='50'", -90, 50 },
                                         FrameCase { "rotation='-2147483648'", -128, 1 }));

TEST_F(ElementXmlTest, PropertiesReadFromTheirPlaces)
{
    auto audio = Read<kiv::ElementAudio>("<audio mode='2' res='a' duration='900'><style/></audio>");
    // Mode 2 is not taken over and comes out as 0, while mode 1 in the check below is kept.
    EXPECT_EQ(audio->GetModeType(), 0);
    EXPECT_EQ(audio->duration, 900);
    EXPECT_EQ(Read<kiv::ElementAudio>("<audio mode='1'><style/></audio>")->GetModeType(), 1);

    // A missing originRes takes the value of res, but an empty one is respected. The reader has to
    // tell absent from empty, or the second picture would also report p.
    auto picture = Read<kiv::ElementPic>("<image res='p'><style/></image>");
    EXPECT_EQ(picture->GetOriginResId(), "p");
    EXPECT_EQ(
        Read<kiv::ElementPic>("<image res='p' originRes=''><style/></image>")->GetOriginResId(),
        "");

    // canSkip is stored inverted: false in the text makes GetInteracted true, and leaving it out
    // makes it false. A widget whose style gives no size gets 1280 by 720.
    auto widget = Read<kiv::ElementWidget>("<widget><style/></widget>");
    EXPECT_FALSE(widget->GetInteracted());
    EXPECT_EQ(widget->GetLayout()->width, 1280);
    EXPECT_EQ(widget->GetLayout()->height, 720);
    EXPECT_TRUE(
        Read<kiv::ElementWidget>("<widget canSkip='false'><style/></widget>")->GetInteracted());

    auto panel
        = Read<kiv::ElementDynamicPanel>("<dynamicPanel hasBorder='true'><style/></dynamicPanel>");
    EXPECT_EQ(panel->GetBorderLineType(), 0);
    EXPECT_EQ(panel->GetBorderColor(), "#ffdcdcdc");
    EXPECT_EQ(panel->GetBorderThickness(), 1);
    EXPECT_FALSE(panel->IsClosable());

    auto shape = Read<kiv::ElementShape>(
        "<rect res='r'><style/><shapeStyle lineType='2' color='#ff112233' thickness='4'/></rect>");
    EXPECT_EQ(shape->GetLineColor(), "#ff112233");
    EXPECT_EQ(shape->GetThickness(), 4);
    EXPECT_EQ(shape->GetFillColor(), "");
    EXPECT_EQ(shape->GetResId(), "r");
}

struct OralCase
{
    const char *attributes;
    bool autoShowResult;
};

class OralReadTest : public ElementXmlTest, public testing::WithParamInterface<OralCase>
{
};

// autoShowResult wins over showResultWidget in both directions: false beats true and true beats
// false. showResultWidget is the fallback, and with neither present the result is true.
TEST_P(OralReadTest, AutoShowResultPrefersItsOwnAttribute)
{
    auto oral = Read<kiv::ElementOralControl>(std::string("<oralControl ") + GetParam().attributes
                                              + " res='snd'><style/><reference>Hello</reference>"
                                                "</oralControl>");
    EXPECT_EQ(oral->IsAutoShowResult(), GetParam().autoShowResult);
    EXPECT_EQ(oral->GetOralText(), "Hello");
    EXPECT_FALSE(oral->IsReferenceUseRef());
    EXPECT_EQ(oral->GetSystemPronunciationRes(), "snd");
    EXPECT_TRUE(oral->GetShowReference());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OralReadTest,
    testing::Values(OralCase { "autoShowResult='false' showResultWidget='true'", false },
                    OralCase { "showResultWidget='false'", false }, OralCase { "", true },
                    OralCase { "autoShowResult='true' showResultWidget='false'", true }));

TEST_F(ElementXmlTest, OralSettingsAreWrittenWithTheTextToRead)
{
    auto oral = Read<kiv::ElementOralControl>("<oralControl res='snd'><style/>"
                                              "<reference>Hi</reference></oralControl>");
    // Gives the control a referenced text, which takes the place of Hi in the output. It is
    // written as CDATA, so markup characters in it need no escaping.
    oral->SetReferenceRef(5, "Referenced", true);
    auto xml = Write(*oral);
    EXPECT_EQ(Attr(xml.get(), "res"), "snd");
    EXPECT_EQ(Print(*xml->FirstChildElement("reference")),
              "<reference><![CDATA[Referenced]]></reference>");
}

TEST_F(ElementXmlTest, CommonAttributesAndChildrenAreWrittenInOrder)
{
    auto element = Read<kiv::ElementPic>(
        "<image id='9' index='2' res='p' shadow='0'><style x='1' y='2' width='3' height='4' "
        "rotation='5' alpha='6'/><effects><eff id='3' action='spark'/></effects>"
        "<states><state id='1' name='a'><elements><text id='70'><style/></text></elements>"
        "</state></states>"
        "<triggers><trigger id='4'><clickCondition/></trigger><trigger id='6'/></triggers>"
        "</image>");
    // The second trigger has no condition and is not kept, so a single one is expected here and in
    // the output.
    ASSERT_EQ(element->GetTriggerList().GetCount(), 1);
    auto xml = Write(*element);
    // The nested effect and text element are printed from the result itself, so this string pins
    // their place and not their content. What it does fix is the order: common attributes, the
    // picture's own, then style, effects, states and triggers. originRes shows p although the
    // input lacks it, because it was taken from res.
    EXPECT_EQ(Print(*xml),
              "<image id=\"9\" index=\"2\" visible=\"true\" dragEnabled=\"false\" "
              "acceptDrops=\"false\" defaultStateName=\"\" isStateMain=\"false\" stateId=\"0\" "
              "groupId=\"0\" res=\"p\" originRes=\"p\" shadow=\"0\" enlargeable=\"false\">"
              "<style x=\"1\" y=\"2\" width=\"3\" height=\"4\" rotation=\"5\" alpha=\"6\" "
              "isAutoAdjust=\"false\" />"
              "<effects>"
                  + Print(*xml->FirstChildElement("effects")->FirstChildElement())
                  + "</effects>"
                    "<states><state id=\"1\" name=\"a\"><elements>"
                  + Print(*xml->FirstChildElement("states")
                               ->FirstChildElement()
                               ->FirstChildElement()
                               ->FirstChildElement())
                  + "</elements></state></states>"
                    "<triggers><trigger id=\"4\"><clickCondition /><cases /></trigger></triggers>"
                    "</image>");
}

// A state whose id was already seen is merged into the earlier one: the later name replaces the
// first, and the elements add up, 1 + 1 = 2. The tag plays no part, so other is read like state,
// while the unknown kind inside it adds no element.
TEST_F(ElementXmlTest, StatesMergeByIdAndSiblingsOfAnyNameCount)
{
    auto element = Read("<image><style/><states>"
                        "<state id='5' name='first'><elements><text id='1'><style/></text>"
                        "</elements></state>"
                        "<other id='5' name='second'><elements><text id='2'><style/></text>"
                        "<nothing/></elements></other>"
                        "<state id='6'/></states></image>");
    const kiv::StateList &states = element->GetStateList();
    ASSERT_EQ(states.GetCount(), 2);
    EXPECT_EQ(states.GetAt(0)->name, "second");
    EXPECT_EQ(states.GetAt(0)->GetElementList().GetElementCount(), 2);
}

TEST_F(ElementXmlTest, ElementListsAreSortedFilteredAndRenumberedWhileWritten)
{
    kiv::ElementList list;
    // Two elements share index 2, and the first of them is hidden below, which shows that hidden
    // ones are left out before numbering. The visible indices 2, 5 and 9, held at positions 2, 0
    // and 3, are written as 0, 1 and 2.
    for (const int index : { 5, 2, 2, 9 }) {
        kiv::Element *element = m_factories.CreateElement("image", 0, nullptr);
        element->index = index;
        list.AppendElement(element);
    }
    list.GetElementAt(1)->visible = false;
    TiXmlElement parent("elements");
    kivparser::player::SerializeElementList(list, &parent, false);
    std::vector<std::string> written;
    for (const TiXmlElement *xml = parent.FirstChildElement(); xml; xml = xml->NextSiblingElement())
        written.push_back(Attr(xml, "id") + ":" + Attr(xml, "index"));
    EXPECT_EQ(written,
              (std::vector<std::string> { std::to_string(list.GetElementAt(2)->id) + ":0",
                                          std::to_string(list.GetElementAt(0)->id) + ":1",
                                          std::to_string(list.GetElementAt(3)->id) + ":2" }));
    // The new numbers exist in the text alone; after the call the model still has its original
    // indices.
    EXPECT_EQ(list.GetElementAt(0)->index, 5);
    EXPECT_EQ(list.GetElementAt(1)->index, 2);
    EXPECT_EQ(list.GetElementAt(3)->index, 9);
}

TEST_F(ElementXmlTest, LocalCoordinatesStandInAndRotationsComeBackNormalised)
{
    kiv::ElementList list;
    kiv::Element *element = m_factories.CreateElement("image", 0, nullptr);
    list.AppendElement(element);
    kiv::PropertyLayout &layout = *element->GetLayout();
    layout.x = 100;
    layout.localX = 7;
    layout.localY = 8;
    layout.rotation = 450;
    layout.localRotation = 370;
    TiXmlElement parent("elements");
    // With the last argument true, localX and localY are written in place of x and y, and
    // localRotation in place of rotation, reduced from 370 to 10.
    kivparser::player::SerializeElementList(list, &parent, true);
    const TiXmlElement *style = parent.FirstChildElement()->FirstChildElement("style");
    EXPECT_EQ(Attr(style, "x"), "7");
    EXPECT_EQ(Attr(style, "y"), "8");
    EXPECT_EQ(Attr(style, "rotation"), "10");
    // The position is unchanged after the call, but the rotation does not return to the value set
    // above: 450 has become 90, the same angle in reduced form.
    EXPECT_EQ(layout.x, 100);
    EXPECT_EQ(layout.rotation, 90);
}

struct MarginCase
{
    const char *xml;
    const char *style;
};

class FrameMarginTest : public ElementXmlTest, public testing::WithParamInterface<MarginCase>
{
};

TEST_P(FrameMarginTest, WidensTheWrittenFrameOnly)
{
    auto element = Read(GetParam().xml);
    // This is a copy and not a reference, so a change made to the layout by the writer would show
    // against it.
    const kiv::PropertyLayout before = *element->GetLayout();
    auto xml = Write(*element);
    const TiXmlElement *style = xml->FirstChildElement("style");
    EXPECT_EQ(Attr(style, "x") + " " + Attr(style, "y") + " " + Attr(style, "width") + " "
                  + Attr(style, "height"),
              GetParam().style);
    EXPECT_EQ(element->GetLayout()->x, before.x);
    EXPECT_EQ(element->GetLayout()->width, before.width);
}

// A margin m moves x and y by -m and adds 2m to width and height. A shadow gives 20, turning 10 10
// 100 50 into -10 -10 140 90. A line gives twice its thickness, so 3 makes 6, and a shape gives
// its plain thickness. The last case runs into the int limits, where values saturate instead of
// wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameMarginTest,
    testing::Values(MarginCase { "<image shadow='1'><style x='10' y='10' width='100' height='50'/>"
                                 "</image>",
                                 "-10 -10 140 90" },
                    MarginCase { "<image><style x='10' y='10' width='100' height='50'/></image>",
                                 "10 10 100 50" },
                    MarginCase { "<line><style x='0' y='0' width='200' height='0'/>"
                                 "<lineStyle thickness='3'/></line>",
                                 "-6 -6 212 12" },
                    MarginCase { "<rect><style x='5' y='5' width='10' height='10'/>"
                                 "<shapeStyle thickness='2'/></rect>",
                                 "3 3 14 14" },
                    MarginCase { "<rect><style x='5' y='5' width='10' height='10'/>"
                                 "<shapeStyle thickness='0'/></rect>",
                                 "5 5 10 10" },
                    MarginCase { "<rect><style x='-2147483648' width='2147483647'/>"
                                 "<shapeStyle thickness='2147483647'/></rect>",
                                 "-2147483648 -2147483647 2147483647 2147483647" }));

TEST_F(ElementXmlTest, TextContentKeepsItsValueWhenEmptyAndIsWrittenFromThePlayerContent)
{
    auto text = Read<kiv::ElementText>("<text isTextArea='true' lineLetters='12'><style/>"
                                       "<content><![CDATA[<p>a</p>]]></content></text>");
    EXPECT_TRUE(text->IsTextArea());
    EXPECT_EQ(text->GetLineLetters(), "12");
    EXPECT_EQ(text->content, "<p>a</p>");
    auto empty = Read<kiv::ElementText>("<text><style/><content/></text>");
    EXPECT_EQ(empty->content, "");
    // The writer takes playerContent, which is still empty here, so the markup held in content
    // does not reach the output. Text that is meant to be written has to be put into playerContent
    // first.
    auto xml = Write(*text);
    EXPECT_EQ(Print(*xml->FirstChildElement("content")), "<content><![CDATA[]]></content>");
    text->playerContent = "<p>b</p>";
    EXPECT_EQ(Print(*Write(*text)->FirstChildElement("content")),
              "<content><![CDATA[<p>b</p>]]></content>");
}

TEST_F(ElementXmlTest, ChoiceQuestionsAndTheirOptions)
{
    auto choice = Read<kiv::ElementChoiceExercise>(
        "<choiceQuestion questionId='q' langs='en'><style/><text>Which?</text>"
        "<image res='img' enabled='YES'/><audio res='snd' enabled='no'/>"
        "<solution>Because</solution>"
        "<options isRandom='2' answerId='b'>"
        "<option id='a'><text>A</text></option>"
        "<option id='b'><audio res='s1'><text>inner</text></audio><image res='i1'/><text>x</text>"
        "</option><option id='c'><image res='i2'/></option><item/></options></choiceQuestion>");
    EXPECT_EQ(choice->GetQuestionId(), "q");
    // Flags are read loosely: YES here and 2 for isRandom both count as true, and both are written
    // back as 1.
    EXPECT_TRUE(choice->IsContentImageResEnabled());
    EXPECT_FALSE(choice->IsContentAudioResEnabled());
    EXPECT_EQ(choice->GetSolution(), "Because");
    EXPECT_TRUE(choice->GetRandom());
    EXPECT_EQ(choice->GetAnswer(), "b");
    ASSERT_EQ(choice->GetOptionCount(), 4);
    // Audio gives type 1 and an image type 2. Option b has both and ends as audio, with its text
    // taken from inside the audio tag and not from the sibling text x.
    EXPECT_EQ(choice->GetOptionAt(1)->GetType(), 1);
    EXPECT_EQ(choice->GetOptionAt(1)->GetText(), "inner");
    EXPECT_EQ(choice->GetOptionAt(2)->GetType(), 2);
    // The last entry has a different tag and no id; it still counts as an option and is given an
    // id.
    EXPECT_FALSE(choice->GetOptionAt(3)->GetId().empty());

    auto xml = Write(*choice);
    const TiXmlElement *options = xml->FirstChildElement("options");
    EXPECT_EQ(Attr(options, "isRandom"), "1");
    EXPECT_EQ(Attr(xml->FirstChildElement("image"), "enabled"), "1");
    // A disabled content resource is left out of the output, so the audio named snd does not
    // survive a write.
    EXPECT_EQ(xml->FirstChildElement("audio"), nullptr);
    EXPECT_EQ(Print(*options->FirstChildElement()->NextSiblingElement()),
              "<option id=\"b\"><text><![CDATA[inner]]></text><audio res=\"s1\" /></option>");

    // Written beside the audio, the option's text does not survive another read.
    auto again = Read<kiv::ElementChoiceExercise>(Print(*xml));
    EXPECT_EQ(again->GetOptionAt(1)->GetText(), "");
}

TEST_F(ElementXmlTest, ContentResourcesWithoutEnabledAttributeAreDisabled)
{
    auto choice = Read<kiv::ElementChoiceExercise>(
        "<choiceQuestion><style/><image res='x'/><audio res='y' enabled='1'/></choiceQuestion>");
    // A missing enabled attribute means disabled, yet the resource name is still stored, so the
    // flag and the name have to be looked at separately.
    EXPECT_FALSE(choice->IsContentImageResEnabled());
    EXPECT_EQ(choice->GetContentImageRes(), "x");
    EXPECT_TRUE(choice->IsContentAudioResEnabled());
}

TEST_F(ElementXmlTest, TogglesAndInputs)
{
    auto radio
        = Read<kiv::ElementRadioButton>("<radioButton radioGroupId='3' checked='true'><style "
                                        "width='100' height='30'/></radioButton>");
    EXPECT_EQ(radio->GetRadioGroupId(), 3);
    EXPECT_TRUE(radio->GetChecked());
    // The size in the text, 100 by 30, gives way to 60 by 60 for a radio button.
    EXPECT_EQ(radio->GetLayout()->width, 60);
    EXPECT_EQ(radio->GetLayout()->height, 60);

    auto input = Read<kiv::ElementInputText>("<inputText contentType='Number' placeholderText='p' "
                                             "text='t'><style/><format/></inputText>");
    // Number with a capital is not recognised. Once the flag is set by hand, the writer puts out
    // the lower-case word.
    EXPECT_FALSE(input->GetDigitalOnly());
    EXPECT_EQ(input->GetFontSize(), 0);
    EXPECT_EQ(input->GetMaxLength(), 0);
    input->SetDigitalOnly(true);
    auto xml = Write(*input);
    EXPECT_EQ(Attr(xml.get(), "contentType"), "number");
    EXPECT_EQ(Attr(xml->FirstChildElement("format"), "fontSize"), "0");
    EXPECT_EQ(Attr(xml.get(), "placeholderText"), "p");
    // An absent format tag differs from an empty one: without the tag the font size is 20, while
    // the empty tag above made it 0.
    auto unformatted = Read<kiv::ElementInputText>("<inputText><style/></inputText>");
    EXPECT_EQ(unformatted->GetFontSize(), 20);
}

TEST_F(ElementXmlTest, GroupsReadTheirMembersAndWriteVisibleOnesInLocalCoordinates)
{
    auto group
        = Read("<group id='100'><style/><elements><rect id='1'><style/></rect>"
               "<unknownKind/><text id='2' visible='false'><style/></text></elements></group>");
    // The unknown tag is skipped, but the hidden text is still a member. Visibility matters when
    // the group is written, not when it is read.
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChildAt(0)->GetParent(), group.get());
    auto xml = Write(*group);
    const TiXmlElement *elements = xml->FirstChildElement("elements");
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(elements->FirstChildElement("rect"), nullptr);
    // The rect had no groupId in the input; the writer gives it the id of the group around it.
    EXPECT_EQ(Attr(elements->FirstChildElement("rect"), "groupId"), "100");
    EXPECT_EQ(elements->FirstChildElement("text"), nullptr);

    // With no visible member left, the elements tag is still written, but empty.
    group->GetChildAt(0)->visible = false;
    EXPECT_EQ(Print(*Write(*group)->FirstChildElement("elements")), "<elements />");
}

TEST_F(ElementXmlTest, SummaryControlsTakeGroupsInOrderAndRenumberThemWhenWritten)
{
    auto summary = Read<kiv::ElementSummaryControl>(
        "<summaryControl><style/><group id='777'><style/><elements>"
        "<text id='1515049930' visible='true'><style/></text></elements></group>"
        "<other id='888'><style/></other></summaryControl>");
    EXPECT_TRUE(summary->IsAccuracyVisible());
    // The groups are told apart by position: the first is the learned one and the second the
    // unlearned one, whatever their tags are called.
    EXPECT_EQ(summary->GetLearnedGroup()->id, 777);
    EXPECT_EQ(summary->GetUnlearnedGroup()->id, 888);
    EXPECT_EQ(summary->GetLearnedGroup()->GetChildCount(), 1);
    auto xml = Write(*summary);
    EXPECT_EQ(Attr(xml.get(), "isLearnGroupId"), "1");
    EXPECT_EQ(Attr(xml.get(), "unLearnGroupId"), "2");
    // Writing changes the model here: ids 777 and 888 are replaced by 1 and 2, the numbers that
    // the two attributes refer to. Code that remembers the earlier ids will not find these groups
    // by them after a write.
    EXPECT_EQ(summary->GetLearnedGroup()->id, 1);
    EXPECT_EQ(summary->GetUnlearnedGroup()->id, 2);
    const TiXmlElement *second = xml->FirstChildElement("group")->NextSiblingElement("group");
    EXPECT_EQ(Attr(second, "id"), "2");
    EXPECT_FALSE(Read<kiv::ElementSummaryControl>("<summaryControl><style/></summaryControl>")
                     ->IsAccuracyVisible());
}

TEST_F(ElementXmlTest, DynamicPanelsShowPagesOfTheStore)
{
    // The panel resolves ref against the page store while it is being read, so page 42 is created
    // first. Reference 43 finds no page and its entry is dropped, which leaves one panel.
    const kiv::SharedPtr<kiv::Page> shown = m_pages.NewPage(42);
    auto panel = Read<kiv::ElementDynamicPanel>(
        "<dynamicPanel closable='true'><style backgroundColor='#ff000000'/><states>"
        "<state name='one' ref='42'/><x name='two' ref='43'/></states></dynamicPanel>");
    ASSERT_EQ(panel->GetPanelCount(), 1);
    EXPECT_EQ(panel->GetPanelAt(0)->page->id, 42);
    // For this kind the states child describes panels, so the general state list stays empty.
    EXPECT_EQ(panel->GetStateList().GetCount(), 0);
    EXPECT_EQ(panel->GetBackgroundColor(), "#ff000000");
    auto xml = Write(*panel);
    EXPECT_EQ(Print(*xml->FirstChildElement("states")),
              "<states><state name=\"one\" ref=\"42\" /></states>");
}

// Neither kind writes attributes or a style, so what was read into them is lost on a write. A
// blank filling also ignores the id in its text although a style is present, unlike the rect and
// image elements above.
TEST_F(ElementXmlTest, WhiteboardsAndBlankFillingsWriteEmptyElements)
{
    auto board = Read("<whiteboard res='w'><style x='5'/></whiteboard>");
    EXPECT_EQ(Print(*Write(*board)), "<whiteboard />");
    auto blank = Read("<blankFilling id='77'><style/></blankFilling>");
    EXPECT_NE(blank->id, 77);
    EXPECT_EQ(Print(*Write(*blank)), "<blankFilling />");
}

// isBaseLayer defaults to true, and a base layer leaves its triggers unread. The second layer
// turns the flag off, which lets the same trigger through and ties the list to the layer's id.
TEST_F(ElementXmlTest, ABareLayerIsAVisibleBaseLayerWithoutTriggers)
{
    auto layer
        = ReadLayer("<slideLayer id='3'><triggers><trigger id='1'/></triggers></slideLayer>");
    EXPECT_TRUE(layer->baseLayer);
    EXPECT_TRUE(layer->sceneVisible);
    EXPECT_FALSE(layer->visible);
    EXPECT_FALSE(layer->penetrable);
    EXPECT_EQ(layer->id, 3);
    EXPECT_EQ(layer->GetTriggerList().GetCount(), 0);

    auto upper = ReadLayer("<slideLayer isBaseLayer='false' id='4'>"
                           "<triggers><trigger id='1'/></triggers></slideLayer>");
    // A trigger without a condition is kept here, while the picture's trigger list tested above
    // drops one.
    ASSERT_EQ(upper->GetTriggerList().GetCount(), 1);
    EXPECT_EQ(upper->GetTriggerList().GetOwnerId(), 4);
}

// A choice question takes over the layer: the rect, the exercise and the trigger beside it are not
// read, although a layer that is not a base layer can otherwise have triggers. Its frame is
// overridden too, with x going from 9 to 0 and the size becoming that of the page.
TEST_F(ElementXmlTest, AChoiceQuestionIsTheLayersOnlyElement)
{
    auto layer = ReadLayer("<slideLayer isBaseLayer='false'><choiceQuestion><style x='9'/>"
                           "</choiceQuestion><elements><rect><style/></rect></elements>"
                           "<dragDropExercise id='500'><questions><question id='1'/></questions>"
                           "</dragDropExercise><triggers><trigger/></triggers></slideLayer>");
    ASSERT_EQ(layer->GetElementList().GetElementCount(), 1);
    const kiv::Element &choice = *layer->GetElementList().GetElementAt(0);
    EXPECT_EQ(choice.GetTypeName(), "choiceQuestion");
    EXPECT_EQ(choice.GetLayout()->x, 0);
    EXPECT_EQ(choice.GetLayout()->width, 800);
    EXPECT_EQ(choice.GetLayout()->height, 600);
    EXPECT_TRUE(layer->GetDragDropExercise().questions.empty());
    EXPECT_EQ(layer->GetTriggerList().GetCount(), 0);
}

// Rect with a capital is an unknown tag, and the text repeats id 1, so the earlier rect is kept
// and the text is dropped. The blank filling names no id and stays.
TEST_F(ElementXmlTest, LayerElementsSkipUnknownTagsAndRepeatedIds)
{
    auto layer = ReadLayer("<slideLayer><elements><rect id='1'><style/></rect>"
                           "<Rect id='2'><style/></Rect><text id='1'><style/></text>"
                           "<blankFilling/></elements></slideLayer>");
    const kiv::ElementList &elements = layer->GetElementList();
    ASSERT_EQ(elements.GetElementCount(), 2);
    EXPECT_EQ(elements.GetElementAt(0)->GetTypeName(), "rect");
    EXPECT_EQ(elements.GetElementAt(1)->GetTypeName(), "blankFilling");
}

TEST_F(ElementXmlTest, WhiteboardsCoverThePageAboveTheOthers)
{
    auto alone = ReadLayer("<slideLayer><elements><whiteboard><style/></whiteboard></elements>"
                           "</slideLayer>");
    const kiv::Element &board = *alone->GetElementList().GetElementAt(0);
    EXPECT_EQ(board.index, 0);
    EXPECT_EQ(board.GetLayout()->width, 800);
    auto mixed = ReadLayer("<slideLayer><elements><rect index='1'><style/></rect>"
                           "<whiteboard><style/></whiteboard></elements></slideLayer>");
    // Beside another element the whiteboard gets index 10000, which puts it above the rect at 1;
    // on its own it has index 0.
    EXPECT_EQ(mixed->GetElementList().GetElementAt(1)->index, 10000);
}

TEST_F(ElementXmlTest, LayersAreWrittenByWhatTheyHold)
{
    auto layer = ReadLayer("<slideLayer id='2' index='4' visible='true' isBaseLayer='false' "
                           "penetrable='true'><elements><blankFilling/></elements></slideLayer>");
    TiXmlElement xml("slideLayer");
    kivparser::player::SerializeLayer(*layer, &xml);
    // A layer holding just a blank filling is written as bare attributes without an elements
    // child, whereas the layer below, which has no elements, does get one.
    EXPECT_EQ(Print(xml),
              "<slideLayer id=\"2\" index=\"4\" visible=\"true\" isBaseLayer=\"false\" "
              "penetrable=\"true\" />");

    auto plain = ReadLayer("<slideLayer isBaseLayer='false'><triggers><trigger id='1'/></triggers>"
                           "<dragDropExercise id='300'/></slideLayer>");
    TiXmlElement plainXml("slideLayer");
    kivparser::player::SerializeLayer(*plain, &plainXml);
    EXPECT_NE(plainXml.FirstChildElement("elements"), nullptr);
    // An exercise without questions is left out even though it has an id.
    EXPECT_EQ(plainXml.FirstChildElement("dragDropExercise"), nullptr);
    EXPECT_NE(plainXml.FirstChildElement("triggers"), nullptr);
}

// Returns by value, so the exercise outlives the local document it was read from. It starts with
// id 0, which lets the tests see whether reading has assigned one.
kiv::DragDropExercise ReadExercise(const std::string &text)
{
    Xml xml(text);
    kiv::DragDropExercise exercise(0);
    kivparser::DeserializeDragDropExercise(xml.Root(), exercise);
    return exercise;
}

// The boundary lies at 100: that id is kept, while 99 is exchanged for a new one, and a missing id
// also ends up non-zero. The triggers must follow the renewed id, or they would name an owner that
// the exercise no longer matches.
TEST(DragDropXml, SmallIdsAreReplacedByNewOnes)
{
    EXPECT_EQ(ReadExercise("<dragDropExercise id='100'/>").id, 100);
    const kiv::DragDropExercise renewed = ReadExercise("<dragDropExercise id='99'/>");
    EXPECT_NE(renewed.id, 99);
    EXPECT_EQ(renewed.triggers.GetOwnerId(), renewed.id);
    EXPECT_NE(ReadExercise("<dragDropExercise/>").id, 0);
}

TEST(DragDropXml, QuestionsTakeTheirOwnAlignmentAndLists)
{
    const kiv::DragDropExercise exercise = ReadExercise(
        "<dragDropExercise id='200' inputAlignment='2' inputSorted='true' skipPageAllowed='false'>"
        "<candidateInputs><elements ids='1,2,3'/></candidateInputs><questions>"
        "<question index='3' inputPadding='5,6' inputSpacing='7'><inputTarget id='9'/>"
        "<candidateCorrectInputs><correctInputs><elements ids='1,2'/></correctInputs>"
        "<x><elements ids='3'/></x><correctInputs/></candidateCorrectInputs>"
        "<correctInputs><elements ids='8'/></correctInputs></question>"
        "<question inputPadding='1,2,3,4,5,6'><correctInputs><elements ids='4'/></correctInputs>"
        "<triggers><trigger id='5'/></triggers></question>"
        "</questions><triggers><trigger id='1'/><trigger id='1'/></triggers></dragDropExercise>");
    EXPECT_TRUE(exercise.skipPageAllowed);
    EXPECT_EQ(exercise.candidateInputs, (std::vector<int> { 1, 2, 3 }));
    ASSERT_EQ(exercise.questions.size(), 2u);
    const auto &first = exercise.questions[0];
    // Without an id attribute the question takes its index as id, so 3 here. The second question
    // has neither and still ends with a non-zero id.
    EXPECT_EQ(first.id, 3);
    // Alignment and sorting are not inherited from the exercise, which has 2 and true; the
    // question falls back to 0 and false.
    EXPECT_EQ(first.inputAlignment, 0);
    EXPECT_FALSE(first.inputSorted);
    EXPECT_EQ(first.targetId, 9);
    // A short list is filled up with zeros, so 5,6 gives 5 6 0 0, and a long one is cut after four
    // numbers. A missing attribute is another matter: the second question's spacing comes out as
    // 10 10, not as zeros.
    EXPECT_EQ(first.inputPadding, (std::array<int, 4> { { 5, 6, 0, 0 } }));
    EXPECT_EQ(first.inputSpacing, (std::array<int, 2> { { 7, 0 } }));
    // Sets inside candidateCorrectInputs are accepted under another tag too, so x supplies the
    // second one, and the empty correctInputs adds none. The direct correctInputs with 8 is
    // ignored beside the candidates; the second question has no candidates and uses its direct
    // set.
    EXPECT_EQ(first.correctInputs, (std::vector<std::vector<int>> { { 1, 2 }, { 3 } }));
    const auto &second = exercise.questions[1];
    EXPECT_NE(second.id, 0);
    EXPECT_EQ(second.inputPadding, (std::array<int, 4> { { 1, 2, 3, 4 } }));
    EXPECT_EQ(second.inputSpacing, (std::array<int, 2> { { 10, 10 } }));
    EXPECT_EQ(second.correctInputs, (std::vector<std::vector<int>> { { 4 } }));
    EXPECT_EQ(second.triggers.GetCount(), 1);
    EXPECT_EQ(second.triggers.GetOwnerId(), second.id);
    EXPECT_EQ(exercise.triggers.GetCount(), 1);
}

TEST(DragDropXml, WritesNonEmptyAnswerSetsNumberedAndReadsThemBack)
{
    kiv::DragDropExercise exercise(300);
    kiv::DragDropExercise::Question question;
    question.id = 11;
    // The empty set in the middle is left out, and numbering runs over the written sets: 1 for 4,5
    // and 2 for 6. Reading back therefore gives two sets, with the one after the gap moved from
    // position 2 to position 1.
    question.correctInputs = { { 4, 5 }, {}, { 6 } };
    exercise.AppendQuestion(question);
    TiXmlElement xml("dragDropExercise");
    kivparser::SerializeDragDropExercise(exercise, &xml);
    const std::string expected
        = "<dragDropExercise id=\"300\" rejectError=\"false\" rejectOverflow=\"false\" "
          "skipPageAllowed=\"true\" redoDisabled=\"true\" feedbackUniform=\"false\" "
          "submitButton=\"0\" resetButton=\"0\" redoButton=\"0\" onSubmit=\"0\" onReset=\"0\" "
          "onRedo=\"0\" inputAlignment=\"1\" inputSorted=\"false\"><questions>"
          "<question index=\"0\" id=\"11\" inputSorted=\"false\" inputAlignment=\"1\" "
          "inputPadding=\"16,16,16,16\" inputSpacing=\"10,10\" onSubmit=\"0\">"
          "<inputTarget id=\"0\" /><candidateCorrectInputs>";
    // Compares just the beginning, up to the opening of the candidates; the sets inside are
    // checked separately below.
    EXPECT_EQ(Print(xml).substr(0, expected.size()), expected);
    const TiXmlElement *candidates = xml.FirstChildElement("questions")
                                         ->FirstChildElement()
                                         ->FirstChildElement("candidateCorrectInputs");
    EXPECT_EQ(Print(*candidates),
              "<candidateCorrectInputs><correctInputs index=\"1\"><elements ids=\"4,5\" />"
              "</correctInputs><correctInputs index=\"2\"><elements ids=\"6\" /></correctInputs>"
              "</candidateCorrectInputs>");
    kiv::DragDropExercise back(0);
    kivparser::DeserializeDragDropExercise(&xml, back);
    ASSERT_EQ(back.questions.size(), 1u);
    // The question was written with index 0 and id 11, so id takes precedence over index when both
    // are given.
    EXPECT_EQ(back.questions[0].id, 11);
    EXPECT_EQ(back.questions[0].correctInputs, (std::vector<std::vector<int>> { { 4, 5 }, { 6 } }));
}

} // namespace

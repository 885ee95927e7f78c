/*
 * Checks how animation effects travel between XML and the Effect model in the player and editor
 * dialects. Single effects go through Utility, which settles kind, timing and letter range; whole
 * lists go through the dialect functions, which also deal with repeated ids and effects without a
 * kind. The dialects treat move types and control points differently, so a list should be read by
 * the functions that match its writer.
 */
#include "xmlfixture.h"

#include "parser/effectxml.h"
#include "parser/utility.h"

#include "model/effect.h"
#include "model/effectlist.h"
#include "model/element.h"
#include "model/elementfactorymanager.h"

#include <memory>
#include <string>

namespace {

using kivparser::Utility;
using E = kiv::Effect;

struct KindCase
{
    const char *attributes;
    int kind;
    int type;
};

class EffectKindTest : public testing::TestWithParam<KindCase>
{
};

TEST_P(EffectKindTest, ReadsTheKindFromClassWordAndDuration)
{
    Xml xml(std::string("<eff ") + GetParam().attributes + "/>");
    kiv::Effect effect(0);
    Utility::DeserializeEffectGeneralValue(xml.Root(), effect);
    EXPECT_EQ(effect.action, GetParam().kind);
    EXPECT_EQ(effect.type, GetParam().type);
}

// The action word alone does not settle the kind. Fade out with duration 0 gives FadeOutAtOnce
// while 400 gives FadeOut, and wipe with stress ends as Unset though its type is still 2. A
// missing or unknown type word counts as 0, the same as in. Action words are case sensitive, so
// Move is not move.
INSTANTIATE_TEST_SUITE_P(
    Words, EffectKindTest,
    testing::Values(KindCase { "type='out' action='fade' duration='0'", E::FadeOutAtOnce, 1 },
                    KindCase { "type='out' action='fade' duration='400'", E::FadeOut, 1 },
                    KindCase { "type='in' action='fade' duration='0'", E::FadeInAtOnce, 0 },
                    KindCase { "action='fade' duration='1'", E::FadeIn, 0 },
                    KindCase { "type='stress' action='wipe'", E::Unset, 2 },
                    KindCase { "type='in' action='wipe'", E::WipeIn, 0 },
                    KindCase { "type='stress' action='zoom'", E::ZoomOut, 2 },
                    KindCase { "action='zoom'", E::ZoomIn, 0 },
                    KindCase { "action='none'", E::None, 0 },
                    KindCase { "action='text_bold'", E::TextBold, 0 },
                    KindCase { "action='move'", E::Move, 0 },
                    KindCase { "action='Move'", E::Unset, 0 },
                    KindCase { "type='sideways' action='spark'", E::Spark, 0 }));

TEST(EffectAttributes, ReadDefaultsAndWriteInOrder)
{
    Xml xml("<eff startLetter='3' letterLength='4' purpose='Trigger' action='spark'/>");
    kiv::Effect effect(0);
    Utility::DeserializeEffectGeneralValue(xml.Root(), effect);
    EXPECT_EQ(effect.rotation, 360);
    // The word is matched with its case, so Trigger is not recognised and purpose is 0; the value
    // 1 set below is written as trigger.
    EXPECT_EQ(effect.purpose, 0);
    EXPECT_EQ(effect.startTime, -1);
    // The end is start plus length, 3 + 4 = 7, and the writer turns it back into letterLength 7 -
    // 3 = 4.
    EXPECT_EQ(effect.endLetter, 7);
    EXPECT_EQ(effect.holdTime, 0);

    effect.purpose = 1;
    effect.startTime = 1500;
    effect.id = 42;
    TiXmlElement written("eff");
    Utility::SerializeEffectGeneralValue(&written, effect);
    EXPECT_EQ(Print(written),
              "<eff groupId=\"0\" id=\"42\" pptOrder=\"0\" duration=\"0\" holdTime=\"0\" "
              "textBgColor=\"\" textColorChanged=\"\" textTypeMode=\"0\" startLetter=\"3\" "
              "letterLength=\"4\" moveType=\"0\" beginPosType=\"0\" endPosType=\"0\" "
              "rotation=\"360\" repeatCount=\"0\" usedTime=\"0\" easingCurve=\"0\" "
              "isReverse=\"false\" useHoldTime=\"false\" isRepeatSound=\"false\" type=\"in\" "
              "action=\"spark\" purpose=\"trigger\" startTime=\"00:01.500\" direction=\"\" "
              "res=\"\" name=\"\" />");
}

TEST(EffectAttributes, OmitsClassAndKindOutsideTheirTables)
{
    kiv::Effect effect(0);
    effect.type = 5;
    effect.action = 19; // past the last kind
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int. The
    // length would be 2147483647 + 2147483648 = 4294967295, which is beyond int as well.
    effect.startLetter = -2147483647 - 1;
    effect.endLetter = 2147483647;
    TiXmlElement written("eff");
    Utility::SerializeEffectGeneralValue(&written, effect);
    EXPECT_EQ(Attr(&written, "type"), "<missing>");
    EXPECT_EQ(Attr(&written, "action"), "<missing>");
    EXPECT_EQ(Attr(&written, "startTime"), "");
    // The length saturates instead of overflowing.
    EXPECT_EQ(Attr(&written, "letterLength"), "2147483647");
}

kiv::Effect MoveEffect(int moveType)
{
    kiv::Effect effect(0);
    effect.action = E::Move;
    effect.moveType = moveType;
    effect.AppendPoint(10, 20);
    effect.AppendPoint(30, 40);
    effect.AppendControlPoint(5, 5);
    return effect;
}

// Move type 0 is written as point children. Type 2 goes out as 1 with its points packed into one
// string and its control point dropped, so the player form cannot restore the effect it came from.
TEST(EffectPaths, PointsAndCustomPointsByMoveType)
{
    kiv::EffectList list;
    list.Append(new kiv::Effect(MoveEffect(0)));
    list.Append(new kiv::Effect(MoveEffect(2)));
    TiXmlElement effects("effects");
    kivparser::player::SerializeEffects(list, &effects);
    const TiXmlElement *first = effects.FirstChildElement("eff");
    const TiXmlElement *second = first->NextSiblingElement("eff");
    EXPECT_EQ(Print(*first->FirstChildElement("points")),
              "<points><point x=\"10\" y=\"20\" /><point x=\"30\" y=\"40\" /></points>");
    EXPECT_EQ(Attr(second, "moveType"), "1");
    EXPECT_EQ(Attr(second->FirstChildElement("customPoints"), "value"), "10,20|30,40");
    EXPECT_EQ(second->FirstChildElement("controlPoints"), nullptr);

    kiv::EffectList back;
    kivparser::player::DeserializeEffects(&effects, back);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetAt(0)->GetPointCount(), 2);
    const kiv::Effect &custom = *back.GetAt(1);
    // Reading custom points puts the origin in front, so the two written pairs come back as three
    // points.
    ASSERT_EQ(custom.GetPointCount(), 3);
    EXPECT_EQ(custom.GetPointAt(0), (kiv::Point { 0, 0 }));
    EXPECT_EQ(custom.GetPointAt(2), (kiv::Point { 30, 40 }));
}

TEST(EffectPaths, EditorDialectKeepsTheControlPoints)
{
    kiv::EffectList list;
    list.Append(new kiv::Effect(MoveEffect(2)));
    TiXmlElement effects("effects");
    kivparser::SerializeEditorEffects(list, &effects);
    const TiXmlElement *eff = effects.FirstChildElement("eff");
    EXPECT_EQ(Attr(eff, "moveType"), "2");
    ASSERT_NE(eff->FirstChildElement("controlPoints"), nullptr);
    kiv::EffectList back;
    kivparser::DeserializeEditorEffects(&effects, back);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0)->moveType, 2);
    ASSERT_EQ(back.GetAt(0)->GetControlPointCount(), 1);
    EXPECT_EQ(back.GetAt(0)->GetControlPointAt(0), (kiv::Point { 5, 5 }));
}

TEST(EffectPaths, SkipsCustomPiecesThatAreNotPairs)
{
    Xml xml("<eff action='move' moveType='3'><customPoints value='5,6|7|8,9,10'/></eff>");
    kiv::Effect effect(0);
    Utility::DeserializeEffectGeneralValue(xml.Root(), effect);
    // A piece between the bars must hold exactly two numbers: 5,6 is kept, while 7 and 8,9,10 are
    // skipped. No origin is put in front here, unlike in the player list read above.
    ASSERT_EQ(effect.GetPointCount(), 1);
    EXPECT_EQ(effect.GetPointAt(0), (kiv::Point { 5, 6 }));
}

TEST(EffectList, DropsKindlessAndRepeatedEffectsAndWritesNoNoneKind)
{
    Xml xml("<effects><eff id='1' action='spark'/><eff id='1' action='zoom'/>"
            "<eff id='2' type='stress' action='wipe'/><x id='3' action='rotation'/>"
            "<eff id='4' action='none'/></effects>");
    kiv::EffectList list;
    kivparser::player::DeserializeEffects(xml.Root(), list);
    // Five entries leave three: the second id 1 is a repeat, and stress with wipe has no kind. The
    // tag name does not matter, so x with id 3 stays. None is accepted on reading but left out on
    // writing, which gives the count of two below.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->action, E::Spark);
    EXPECT_EQ(list.GetAt(1)->id, 3);
    EXPECT_EQ(list.GetAt(2)->action, E::None);
    TiXmlElement written("effects");
    kivparser::player::SerializeEffects(list, &written);
    int count = 0;
    for (const TiXmlElement *eff = written.FirstChildElement(); eff;
         eff = eff->NextSiblingElement())
        ++count;
    EXPECT_EQ(count, 2);
}

TEST(EffectGroups, CountUpAndResetWholeTrees)
{
    // The absolute number depends on what asked for ids earlier in the process, so the first one
    // serves as a baseline for the rest.
    const int first = Utility::CreateEffectGroupId();
    EXPECT_EQ(Utility::CreateEffectGroupId(), first + 1);

    kiv::ElementFactoryManager factories;
    std::unique_ptr<kiv::Element> group(factories.CreateElement("group", 0, nullptr));
    kiv::Element *child = factories.CreateElement("rect", 0, group.get());
    kiv::Effect *timeline = group->GetEffectList().Append();
    timeline->startTime = 100;
    timeline->groupId = 5;
    kiv::Effect *triggered = child->GetEffectList().Append();
    triggered->purpose = 1;
    triggered->startTime = 200;
    // The first flag sets start times back to -1 but spares the effect with purpose 1; the second
    // hands out fresh group ids. The group's own effect is numbered before its child's, hence the
    // consecutive ids in the last check.
    Utility::ResetEffects(group.get(), true, false);
    EXPECT_EQ(timeline->startTime, -1);
    EXPECT_EQ(triggered->startTime, 200);
    EXPECT_EQ(timeline->groupId, 5);
    Utility::ResetEffects(group.get(), false, true);
    EXPECT_GT(timeline->groupId, first + 1);
    EXPECT_EQ(triggered->groupId, timeline->groupId + 1);
}

} // namespace

/*
 * Turns an element's effects into "eff" children and back, in the editor and the player dialect.
 * The four entry points at the end share SerializeList and DeserializeList, told apart by a flag;
 * these leave the attributes and motion points of both dialects to the general value functions and
 * treat curved paths on their own. Some action words are ambiguous, so reading sets the class and
 * duration first. ResetEffects and CreateEffectGroupId work on the model alone.
 */
#include "effectxml.h"

#include "decimal_p.h"
#include "utility.h"
#include "xmlattributes_p.h"
#include "xmlbuild_p.h"
#include "xmltime_p.h"
#include "xmlutility.h"

#include "model/effect.h"
#include "model/effectlist.h"
#include "model/element.h"

#include <tinyxml.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace kivparser {

namespace {

using E = kiv::Effect;

// The moveType of a path with control points. The player dialect writes 1 in its place, so a path
// saved that way comes back as a custom one, with its points but without its control points.
constexpr int kCurvedPath = 2;

// The "action" word of every kind; a word read gives the first kind listed with it, settled
// by the class and duration where several share it.
constexpr struct
{
    int kind;
    const char *word;
} kKindWords[] = { { E::None, "none" },
                   { E::FadeIn, "fade" },
                   { E::FadeInAtOnce, "fade" },
                   { E::WipeIn, "wipe" },
                   { E::ZoomIn, "zoom" },
                   { E::Typewriter, "text_type" },
                   { E::TextFill, "text_fill" },
                   { E::Spark, "spark" },
                   { E::Rotation, "rotation" },
                   { E::Move, "move" },
                   { E::TextColourChange, "text_color_changed" },
                   { E::TextUnderline, "text_underline" },
                   { E::TextHighlight, "text_highlight" },
                   { E::TextBold, "text_bold" },
                   { E::TextStrikeOut, "text_strikeout" },
                   { E::TextItalic, "text_italic" },
                   { E::FadeOut, "fade" },
                   { E::FadeOutAtOnce, "fade" },
                   { E::ZoomOut, "zoom" } };

// Gives null for a kind the table lacks, and the writer then leaves the "action" attribute out.
const char *KindWord(int kind)
{
    for (const auto &entry : kKindWords) {
        if (entry.kind == kind)
            return entry.word;
    }
    return nullptr;
}

// The kind a word names for the class and duration already read; unchanged for other words.
int KindOfWord(std::string_view word, const kiv::Effect &effect)
{
    // Any class but E::Enter counts as leaving for "fade" and "zoom", so a stress effect with the
    // word "fade" and a duration of 500 becomes FadeOut. An entering one with a duration of 0
    // becomes FadeInAtOnce.
    const bool enter = effect.type == E::Enter;
    if (word == "wipe")
        return enter ? E::WipeIn : effect.action;
    if (word == "fade") {
        if (enter)
            return effect.duration != 0 ? E::FadeIn : E::FadeInAtOnce;
        return effect.duration != 0 ? E::FadeOut : E::FadeOutAtOnce;
    }
    if (word == "zoom")
        return enter ? E::ZoomIn : E::ZoomOut;
    // The words that depend on the class have returned above, so a word that gets this far names
    // at most one kind and the order of the table does not matter.
    for (const auto &entry : kKindWords) {
        if (word == entry.word)
            return entry.kind;
    }
    return effect.action;
}

void SetInt(TiXmlElement *element, const char *name, std::int64_t value)
{
    element->SetAttribute(name, ClampToInt(value));
}

// The member pointer picks the list to write, path points or control points. The tag is appended
// even for a count of 0, so an empty list leaves an empty element.
void WritePoints(TiXmlElement *element, const char *tag, int count,
                 kiv::Point (kiv::Effect::*pointAt)(int) const, const kiv::Effect &effect)
{
    TiXmlElement *points = AppendElement(element, tag);
    for (int i = 0; i < count; ++i) {
        const kiv::Point point = (effect.*pointAt)(i);
        TiXmlElement *child = AppendElement(points, "point");
        child->SetAttribute("x", point.x);
        child->SetAttribute("y", point.y);
    }
}

// Points (0, 0) and (120, -40) give "0,0|120,-40"; no points give an empty text.
std::string CustomPointsText(const kiv::Effect &effect)
{
    std::string text;
    for (int i = 0; i < effect.GetPointCount(); ++i) {
        const kiv::Point point = effect.GetPointAt(i);
        if (i > 0)
            text += '|';
        text += std::to_string(point.x) + ',' + std::to_string(point.y);
    }
    return text;
}

void ReadCustomPoints(const TiXmlElement *customPoints, kiv::Effect &effect)
{
    std::vector<std::string> pairs;
    Utility::SplitString(XmlUtility::GetAttrChar(customPoints, "value"), "|", pairs);
    // The vector is used again for the next pair, so the test for two parts relies on SplitString
    // replacing its content. A pair with more or fewer parts is skipped and the rest is still
    // read.
    std::vector<std::string> parts;
    for (const std::string &pair : pairs) {
        Utility::SplitString(pair, ",", parts);
        if (parts.size() == 2)
            effect.AppendPoint(XmlUtility::ToInt(parts[0].c_str()),
                               XmlUtility::ToInt(parts[1].c_str()));
    }
}

// Accepts a null parent as a list without points. The tags of the children are not checked, and a
// missing coordinate counts as 0.
template<typename Append> void ReadPointChildren(const TiXmlElement *points, Append append)
{
    if (!points)
        return;
    for (const TiXmlElement *point = points->FirstChildElement(); point;
         point = point->NextSiblingElement())
        append(XmlUtility::GetAttrInt(point, "x", 0), XmlUtility::GetAttrInt(point, "y", 0));
}

void SerializeList(const kiv::EffectList &effects, TiXmlElement *element, bool editor)
{
    for (int i = 0; i < effects.GetCount(); ++i) {
        const kiv::Effect &effect = *effects.GetAt(i);
        if (effect.action == E::None)
            continue;
        TiXmlElement *eff = AppendElement(element, "eff");
        Utility::SerializeEffectGeneralValue(eff, effect);
        // The general function has already written moveType 2 and, for a move, the "customPoints"
        // text, as 2 is not 0. The player branch only replaces the attribute; the editor branch
        // adds the control points beside the text.
        if (effect.moveType == kCurvedPath) {
            if (!editor)
                eff->SetAttribute("moveType", 1);
            else if (effect.action == E::Move)
                WritePoints(eff, "controlPoints", effect.GetControlPointCount(),
                            &kiv::Effect::GetControlPointAt, effect);
        }
    }
}

void DeserializeList(const TiXmlElement *element, kiv::EffectList &effects, bool editor)
{
    for (const TiXmlElement *eff = element->FirstChildElement(); eff;
         eff = eff->NextSiblingElement()) {
        // The pointer owns the effect until Append accepts it; a refused or skipped effect is
        // deleted at the end of the turn.
        auto effect = std::make_unique<kiv::Effect>(0);
        Utility::DeserializeEffectGeneralValue(eff, *effect);
        if (editor && effect->action == E::Move && effect->moveType == kCurvedPath) {
            kiv::Effect &target = *effect;
            ReadPointChildren(eff->FirstChildElement("controlPoints"),
                              [&target](int x, int y) { target.AppendControlPoint(x, y); });
        }
        // An unknown word leaves the action untouched, so Unset here means that no kind was
        // settled. E::None is another value and passes.
        if (effect->action == E::Unset)
            continue;
        if (effects.Append(effect.get()))
            effect.release();
    }
}

} // namespace

void Utility::SerializeEffectGeneralValue(TiXmlElement *element, const kiv::Effect &effect)
{
    element->SetAttribute("groupId", effect.groupId);
    element->SetAttribute("id", effect.id);
    element->SetAttribute("pptOrder", effect.pptOrder);
    element->SetAttribute("duration", effect.duration);
    element->SetAttribute("holdTime", effect.holdTime);
    element->SetAttribute("textBgColor", effect.textBgColor);
    element->SetAttribute("textColorChanged", effect.textColorChanged);
    element->SetAttribute("textTypeMode", effect.textTypeMode);
    element->SetAttribute("startLetter", effect.startLetter);
    // The file holds a length, not the end: a start of 5 and an end of 12 are written as start 5
    // and length 7. Widening before the subtraction keeps extreme values from overflowing.
    SetInt(element, "letterLength",
           static_cast<std::int64_t>(effect.endLetter) - effect.startLetter);
    element->SetAttribute("moveType", effect.moveType);
    element->SetAttribute("beginPosType", effect.beginPosType);
    element->SetAttribute("endPosType", effect.endPosType);
    element->SetAttribute("rotation", effect.rotation);
    element->SetAttribute("repeatCount", effect.repeatCount);
    element->SetAttribute("usedTime", effect.usedTime);
    element->SetAttribute("easingCurve", effect.easingCurve);
    XmlUtility::SetAttrBoolean(element, "isReverse", effect.isReverse);
    XmlUtility::SetAttrBoolean(element, "useHoldTime", effect.useHoldTime);
    XmlUtility::SetAttrBoolean(element, "isRepeatSound", effect.isRepeatSound);
    // Indexed by the class, so the order must match the 0, 1 and 2 the reader sets. A class
    // outside that range is written without a "type".
    static const char *const s_classes[] = { "in", "out", "stress" };
    if (effect.type >= 0 && effect.type <= 2)
        element->SetAttribute("type", s_classes[effect.type]);
    if (const char *word = KindWord(effect.action))
        element->SetAttribute("action", word);
    element->SetAttribute("purpose", effect.purpose == E::Triggered ? "trigger" : "timeline");
    element->SetAttribute("startTime", MsecsToString(effect.startTime));
    element->SetAttribute("direction", effect.direction);
    element->SetAttribute("res", effect.res);
    element->SetAttribute("name", effect.name);
    if (effect.action != E::Move)
        return;
    // Only moveType 0 uses "point" children; other values put the path into one attribute. The
    // reader picks by the same test, so both must change together.
    if (effect.moveType == 0) {
        WritePoints(element, "points", effect.GetPointCount(), &kiv::Effect::GetPointAt, effect);
    } else {
        AppendElement(element, "customPoints")->SetAttribute("value", CustomPointsText(effect));
    }
}

void Utility::DeserializeEffectGeneralValue(const TiXmlElement *element, kiv::Effect &effect)
{
    // The order of the reads matters: startLetter before endLetter, duration and type before the
    // action, and action and moveType before the points.
    const XmlAttributes attributes(element);
    effect.groupId = attributes.Int("groupId", 0);
    effect.id = attributes.Int("id", 0);
    effect.pptOrder = attributes.Int("pptOrder", 0);
    effect.duration = attributes.Int("duration", 0);
    effect.holdTime = attributes.Int("holdTime", 0);
    effect.textBgColor = attributes.Text("textBgColor");
    effect.textColorChanged = attributes.Text("textColorChanged");
    effect.textTypeMode = attributes.Int("textTypeMode", 0);
    effect.startLetter = attributes.Int("startLetter", 0);
    // Without a letterLength the range ends where it starts. A start of 2147483647 with length 1
    // stays at 2147483647 instead of wrapping.
    effect.endLetter = ClampToInt(static_cast<std::int64_t>(effect.startLetter)
                                  + attributes.Int("letterLength", 0));
    effect.moveType = attributes.Int("moveType", 0);
    effect.beginPosType = attributes.Int("beginPosType", 0);
    effect.endPosType = attributes.Int("endPosType", 0);
    effect.rotation = attributes.Int("rotation", 360);
    effect.repeatCount = attributes.Int("repeatCount", 0);
    effect.usedTime = attributes.Int("usedTime", 0);
    effect.easingCurve = attributes.Int("easingCurve", 0);
    effect.isReverse = attributes.Boolean("isReverse", false);
    effect.useHoldTime = attributes.Boolean("useHoldTime", false);
    effect.isRepeatSound = attributes.Boolean("isRepeatSound", false);
    // An unknown or missing word keeps the class the effect already had.
    const std::string_view type = attributes.Text("type");
    if (type == "in")
        effect.type = 0;
    else if (type == "out")
        effect.type = 1;
    else if (type == "stress")
        effect.type = 2;
    effect.action = KindOfWord(attributes.Text("action"), effect);
    effect.purpose
        = std::string_view(attributes.Text("purpose")) == "trigger" ? E::Triggered : E::Timeline;
    effect.startTime = ReadMsecs(attributes.Text("startTime"));
    effect.direction = attributes.Text("direction");
    effect.res = attributes.Text("res");
    effect.name = attributes.Text("name");
    if (effect.action != E::Move)
        return;
    if (effect.moveType == 0) {
        ReadPointChildren(element->FirstChildElement("points"),
                          [&effect](int x, int y) { effect.AppendPoint(x, y); });
    } else if (const TiXmlElement *customPoints = element->FirstChildElement("customPoints")) {
        ReadCustomPoints(customPoints, effect);
    }
}

// Walks the element and its descendants. With newGroupIds, effects that shared a group id get
// different ones, since an id is drawn per effect. Triggered effects keep their start time in
// either case.
void Utility::ResetEffects(kiv::Element *element, bool clearStartTimes, bool newGroupIds)
{
    if (!element)
        return;
    kiv::EffectList &effects = element->GetEffectList();
    for (int i = 0; i < effects.GetCount(); ++i) {
        kiv::Effect &effect = *effects.GetAt(i);
        if (clearStartTimes && effect.purpose == E::Timeline)
            effect.startTime = -1;
        if (newGroupIds)
            effect.groupId = CreateEffectGroupId();
    }
    for (int i = 0; i < element->GetChildCount(); ++i)
        ResetEffects(element->GetChildAt(i), clearStartTimes, newGroupIds);
}

int Utility::CreateEffectGroupId()
{
    // Starts from the clock at the first call and then counts up, so ids differ within a run until
    // the counter wraps. The static is changed without a lock, so calls must not overlap on
    // several threads.
    static std::int32_t s_groupId = static_cast<std::int32_t>(std::time(nullptr));
    // Wraps instead of overflowing, like the model's own counters.
    s_groupId = static_cast<std::int32_t>(static_cast<std::uint32_t>(s_groupId) + 1u);
    return s_groupId;
}

void SerializeEditorEffects(const kiv::EffectList &effects, TiXmlElement *element)
{
    SerializeList(effects, element, true);
}

void DeserializeEditorEffects(const TiXmlElement *element, kiv::EffectList &effects)
{
    DeserializeList(element, effects, true);
}

namespace player {

void SerializeEffects(const kiv::EffectList &effects, TiXmlElement *element)
{
    SerializeList(effects, element, false);
}

void DeserializeEffects(const TiXmlElement *element, kiv::EffectList &effects)
{
    // A moveType of 2 is kept as read, but the control points of such an effect are not looked
    // for.
    DeserializeList(element, effects, false);
}

} // namespace player
} // namespace kivparser

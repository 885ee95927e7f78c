#pragma once

#include "kivplayer_sdk_export.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace kiv {
class Effect;
class Element;
class ElementFactoryManager;
class Layer;
class Page;
class PageManager;
class Trigger;
class TriggerAction;
class TriggerCase;
} // namespace kiv

namespace kivparser {

// Text forms shared by both dialects (times, integer lists), the effect attributes and the
// element kind predicates.
class KIVPLAYER_SDK_EXPORT Utility
{
public:
    // Minutes (at least two digits, not wrapped at hours), ":", seconds, ".", milliseconds, as
    // in 01:05.432; "" for a negative time.
    static std::string MsecsToString(std::int64_t msecs);
    // Reads what MsecsToString writes; -1 for text it cannot read. Saturates instead of
    // overflowing.
    static std::int64_t StringToMsecs(const std::string &text);

    // Decimal integers separated by ",".
    static std::string Join(const std::vector<int> &values);
    // Reads at most limit - 1 integers, each followed by one separator character, then pads
    // with 0 up to minCount.
    static void Split(const std::string &text, std::vector<int> &values, int minCount, int limit);
    // Cuts at any character of the delimiters; the next piece starts the delimiter string's
    // length behind the cut. No empty last piece.
    static void SplitString(const std::string &text, const std::string &delimiters,
                            std::vector<std::string> &pieces);
    // Replaces left to right, never inside inserted text.
    static std::string &Replace(std::string &text, const std::string &from, const std::string &to);

    // The attributes of one "eff" element and the path children of a move effect.
    static void SerializeEffectGeneralValue(TiXmlElement *element, const kiv::Effect &effect);
    // Fields the element does not set keep their values.
    static void DeserializeEffectGeneralValue(const TiXmlElement *element, kiv::Effect &effect);
    // For the element and all its descendants: clears the start times of timeline effects
    // and/or gives every effect a new group id.
    static void ResetEffects(kiv::Element *element, bool clearStartTimes, bool newGroupIds);
    // The next value of the process-wide effect group counter, started from the clock.
    static int CreateEffectGroupId();

    // The ten line kinds and the ten shape kinds among the element type names.
    static bool IsLineType(const std::string &typeName);
    static bool IsShapeType(const std::string &typeName);

    // Clipboard texts of single pieces, in the editor dialect (actions in their tags' form),
    // indented by four spaces per level. Elements and layers carry where they were copied
    // from; the readers do not look at it.
    static std::string ConvertElementToXml(const char *coursewareId, int pageId,
                                           const kiv::Element &element, bool cut);
    static std::string ConvertLayerToXml(const char *coursewareId, int pageId, kiv::Layer &layer,
                                         bool cut);
    static std::string ConvertPageToXml(kiv::Page &page);
    // "" for null.
    static std::string ConvertTriggerToXml(const kiv::Trigger *trigger);
    static std::string ConvertTriggerCaseToXml(const kiv::TriggerCase *triggerCase);
    static std::string ConvertTriggerActionToXml(const kiv::TriggerAction *action);

    // Each fills an existing piece from a clipboard text and does nothing for a text that does
    // not parse or lacks the expected element. Elements, layers, cases and actions keep the ids
    // of the text; a page gets a new id from the store and a trigger a new id.
    static void InitElementFromXml(kiv::Element &element, const char *text,
                                   kiv::ElementFactoryManager &factories, kiv::PageManager &pages);
    static void InitLayerFromXml(kiv::Layer &layer, const char *text,
                                 kiv::ElementFactoryManager &factories, kiv::PageManager &pages,
                                 int pageWidth, int pageHeight);
    static void InitPageFromXml(const char *text, kiv::ElementFactoryManager &factories,
                                kiv::PageManager &pages, kiv::Page &page, int defaultWidth,
                                int defaultHeight);
    // A null target is ignored.
    static void InitTriggerFromXml(kiv::Trigger *trigger, const char *text);
    static void InitTriggerCaseFromXml(kiv::TriggerCase *triggerCase, const char *text);
    // The action's kind is the caller's choice; only its attributes are read.
    static void InitTriggerActionFromXml(kiv::TriggerAction *action, const char *text);
    // The courseware id stamped on an element or layer text; "" when there is none.
    static std::string GetCoursewareId(const char *text);
};

} // namespace kivparser

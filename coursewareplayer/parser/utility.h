#pragma once

#include "kivplayer_sdk_export.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace kiv {
class Effect;
class Element;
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
    static std::string &Replace(std::string &text, const std::string &from,
                                const std::string &to);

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
};

} // namespace kivparser

/*
 * Sorts element type names into kinds. Two name tables feed both the line and shape predicates and
 * the number lookup, so a name added to a table takes effect in both places. Each lookup container
 * is built on its first use and only read after that, and names must match exactly, case included.
 */
#include "elementxml.h"
#include "utility.h"

#include <set>
#include <unordered_map>

namespace kivparser {

namespace {

const char *const kLineKinds[]
    = { "line",           "lineSegment", "oneArrowLine", "oneSegmentLine", "twoArrowLine",
        "twoSegmentLine", "arc",         "oneArrowArc",  "twoArrowArc",    "bracket" };
const char *const kShapeKinds[]
    = { "circle",        "circleHint", "rect",  "rectHint",           "roundRect",
        "roundRectHint", "triangle",   "arrow", "bidirectionalArrow", "star" };

} // namespace

bool Utility::IsLineType(const std::string &typeName)
{
    static const std::set<std::string> s_names(std::begin(kLineKinds), std::end(kLineKinds));
    return s_names.count(typeName) != 0;
}

bool Utility::IsShapeType(const std::string &typeName)
{
    static const std::set<std::string> s_names(std::begin(kShapeKinds), std::end(kShapeKinds));
    return s_names.count(typeName) != 0;
}

namespace player {

int GetElementType(const std::string &typeName)
{
    static const std::unordered_map<std::string, int> s_types = [] {
        std::unordered_map<std::string, int> types {
            { "group", 2 },        { "choiceQuestion", 4 }, { "image", 6 },
            { "table", 7 },        { "text", 8 },           { "dynamicPanel", 9 },
            { "whiteboard", 10 },  { "widget", 11 },        { "summaryControl", 12 },
            { "oralControl", 13 }, { "inputText", 14 },     { "radioButton", 15 },
            { "checkBox", 16 },    { "video", 17 },         { "audio", 18 }
        };
        // Lines and shapes share the number 5, so telling them apart takes IsLineType or
        // IsShapeType. A table name equal to a key above would keep that key's number, since
        // emplace does not overwrite.
        for (const char *name : kLineKinds)
            types.emplace(name, 5);
        for (const char *name : kShapeKinds)
            types.emplace(name, 5);
        return types;
    }();
    const auto found = s_types.find(typeName);
    // "arc" gives 5 and "table" 7, but "Table" gives 0, on which DeserializeElement and
    // SerializeElement do nothing.
    return found == s_types.end() ? 0 : found->second;
}

} // namespace player
} // namespace kivparser

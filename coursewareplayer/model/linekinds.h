/*
 * Gives each line, arc and bracket kind a distinct C++ type by instantiating ElementKind with the
 * shared ElementLineBase and a name array. The arrays are named variables because a string literal
 * cannot be a template argument, and inline makes each one a single object across the program, so
 * an alias means the same type in every source file.
 */
#pragma once

#include "elementkind.h"
#include "elementlinebase.h"

namespace kiv {

// The line kinds and their type names.
inline constexpr char kLineType[] = "line";
using ElementLine = ElementKind<ElementLineBase, kLineType>;
// A new kind needs an array of its own: reusing one would make both aliases the same type.
inline constexpr char kLineSegmentType[] = "lineSegment";
using ElementLineSegment = ElementKind<ElementLineBase, kLineSegmentType>;
inline constexpr char kOneArrowLineType[] = "oneArrowLine";
using ElementOneArrowLine = ElementKind<ElementLineBase, kOneArrowLineType>;
inline constexpr char kOneSegmentLineType[] = "oneSegmentLine";
using ElementOneSegmentLine = ElementKind<ElementLineBase, kOneSegmentLineType>;
inline constexpr char kTwoArrowLineType[] = "twoArrowLine";
using ElementTwoArrowLine = ElementKind<ElementLineBase, kTwoArrowLineType>;
inline constexpr char kTwoSegmentLineType[] = "twoSegmentLine";
using ElementTwoSegmentLine = ElementKind<ElementLineBase, kTwoSegmentLineType>;
inline constexpr char kArcType[] = "arc";
using ElementArc = ElementKind<ElementLineBase, kArcType>;
inline constexpr char kOneArrowArcType[] = "oneArrowArc";
using ElementOneArrowArc = ElementKind<ElementLineBase, kOneArrowArcType>;
inline constexpr char kTwoArrowArcType[] = "twoArrowArc";
using ElementTwoArrowArc = ElementKind<ElementLineBase, kTwoArrowArcType>;
inline constexpr char kBracketType[] = "bracket";
using ElementBracket = ElementKind<ElementLineBase, kBracketType>;

} // namespace kiv

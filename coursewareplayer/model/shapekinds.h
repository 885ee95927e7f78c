/*
 * Defines the shape kinds as aliases that combine the common ElementShape with a type name through
 * the ElementKind template, so that the kinds differ here only in that name.
 */
#pragma once

#include "elementkind.h"
#include "elementshape.h"

namespace kiv {

// The shape kinds and their type names.
inline constexpr char kCircleType[] = "circle";
using ElementCircle = ElementKind<ElementShape, kCircleType>;
// A string literal cannot be a template argument, so the name is an array of its own. Being
// inline, it has one address in the whole program, which makes the alias the same type in every
// source file.
inline constexpr char kCircleHintType[] = "circleHint";
using ElementCircleHint = ElementKind<ElementShape, kCircleHintType>;
inline constexpr char kRectType[] = "rect";
using ElementRect = ElementKind<ElementShape, kRectType>;
inline constexpr char kRectHintType[] = "rectHint";
using ElementRectHint = ElementKind<ElementShape, kRectHintType>;
inline constexpr char kRoundRectType[] = "roundRect";
using ElementRoundRect = ElementKind<ElementShape, kRoundRectType>;
inline constexpr char kRoundRectHintType[] = "roundRectHint";
using ElementRoundRectHint = ElementKind<ElementShape, kRoundRectHintType>;
inline constexpr char kTriangleType[] = "triangle";
using ElementTriangle = ElementKind<ElementShape, kTriangleType>;
inline constexpr char kArrowType[] = "arrow";
using ElementArrow = ElementKind<ElementShape, kArrowType>;
inline constexpr char kBidirectionalArrowType[] = "bidirectionalArrow";
using ElementBidirectionalArrow = ElementKind<ElementShape, kBidirectionalArrowType>;
inline constexpr char kStarType[] = "star";
using ElementStar = ElementKind<ElementShape, kStarType>;

} // namespace kiv

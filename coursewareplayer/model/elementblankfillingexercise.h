#pragma once

#include "elementexercise.h"

namespace kiv {

// A blank-filling question; it adds nothing to the exercise base.
class ElementBlankFillingExercise : public ElementExercise
{
public:
    static constexpr const char *kType = "blankFilling";

    ElementBlankFillingExercise(int id, Element *parent)
        : ElementExercise(kType, id, parent)
    {
    }
    ElementBlankFillingExercise(const ElementBlankFillingExercise &other) = default;

    Element *Clone() const override { return new ElementBlankFillingExercise(*this); }
};

} // namespace kiv

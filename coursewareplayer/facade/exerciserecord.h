#pragma once

#include "runtime/dragdropexercise.h"

#include <QHash>
#include <QList>

namespace kivqplayer {

// The answers of a layer's drag-and-drop exercise: the inputs lying on each target, in the
// order they arrived, and whether the learner submitted.
struct ExerciseRecord
{
    QHash<int, QList<DragDropExercise::Input>> inputsByTarget;
    bool done = false;
};

} // namespace kivqplayer

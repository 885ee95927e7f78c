#pragma once

#include "model/dragdropexercise.h"

#include <QHash>
#include <QList>
#include <QPointF>

namespace kivqplayer {

class Layer;

// The runtime side of a layer's drag-and-drop exercise: which inputs lie on which target and
// whether the learner has submitted. The exercise controller writes both directly.
class DragDropExercise
{
public:
    // One input lying on a target, with its authored position.
    struct Input
    {
        int id = 0;
        QPointF position;
    };

    DragDropExercise(Layer *layer, const kiv::DragDropExercise &exercise);

    bool isQuestionCompleted(int index) const;
    bool isQuestionCorrect(int index) const;
    bool isCompleted() const;
    bool isCorrect() const;
    // Every question's target, in question order.
    QList<int> allInputTargets() const;
    // The target holding the input; 0 when none.
    int inputTarget(int inputId) const;
    // An input with id 0 when the target or the input is not found.
    Input input(int targetId, int inputId) const;
    void discard();
    void restore();

    static bool isQuestionCorrect(const kiv::DragDropExercise::Question &question,
                                  const QList<Input> &inputs);
    static bool isInput(int id, const QList<Input> &list);

    Layer *layer() const { return m_layer; }
    const kiv::DragDropExercise *exercise() const { return m_exercise; }

    // Target element id to the inputs dropped on it, in arrival order.
    QHash<int, QList<Input>> inputs;
    bool submitted = false;

private:
    Layer *m_layer;
    const kiv::DragDropExercise *m_exercise;
};

} // namespace kivqplayer

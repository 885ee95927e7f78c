/*
 * Judges drag-and-drop answers by comparing the inputs lying on each target with the answers the
 * document accepts. Questions are addressed by index and the inputs map by target id, so a check
 * goes from the question to its targetId and then to the list stored there. The checks of the
 * whole exercise loop over those of single questions. Results are not cached, so they follow
 * direct writes to the map at once.
 */
#include "dragdropexercise.h"

#include <algorithm>

namespace kivqplayer {

// Keeps the address of the exercise, not a copy, so the exercise must outlive this object.
DragDropExercise::DragDropExercise(Layer *layer, const kiv::DragDropExercise &exercise)
    : m_layer(layer)
    , m_exercise(&exercise)
{
}

bool DragDropExercise::isQuestionCompleted(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_exercise->questions.size()))
        return false;
    const kiv::DragDropExercise::Question &question = m_exercise->questions[index];
    // Completed is about the count, not correctness: with a first answer of {4, 7}, two inputs
    // with any ids complete the question, and one or three do not. The empty test must come first
    // because front() on an empty vector is undefined.
    return !question.correctInputs.empty()
        && inputs.value(question.targetId).size()
        == static_cast<int>(question.correctInputs.front().size());
}

bool DragDropExercise::isQuestionCorrect(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_exercise->questions.size()))
        return false;
    const kiv::DragDropExercise::Question &question = m_exercise->questions[index];
    return isQuestionCorrect(question, inputs.value(question.targetId));
}

bool DragDropExercise::isQuestionCorrect(const kiv::DragDropExercise::Question &question,
                                         const QList<Input> &lying)
{
    // One matching answer is enough. The size test also keeps answer[k] below within range.
    for (const std::vector<int> &answer : question.correctInputs) {
        if (lying.size() != static_cast<int>(answer.size()))
            continue;
        bool matches = true;
        for (int k = 0; k < lying.size() && matches; ++k) {
            // With inputSorted, answer {4, 7} accepts 4 then 7 but not 7 then 4; without it, each
            // id only has to occur in the answer, so both orders pass.
            matches = question.inputSorted
                ? lying[k].id == answer[k]
                : std::find(answer.begin(), answer.end(), lying[k].id) != answer.end();
        }
        if (matches)
            return true;
    }
    return false;
}

bool DragDropExercise::isCompleted() const
{
    // An exercise without questions counts as completed, and isCorrect treats it the same way.
    for (int i = 0; i < static_cast<int>(m_exercise->questions.size()); ++i) {
        if (!isQuestionCompleted(i))
            return false;
    }
    return true;
}

bool DragDropExercise::isCorrect() const
{
    for (int i = 0; i < static_cast<int>(m_exercise->questions.size()); ++i) {
        if (!isQuestionCorrect(i))
            return false;
    }
    return true;
}

QList<int> DragDropExercise::allInputTargets() const
{
    QList<int> targets;
    for (const kiv::DragDropExercise::Question &question : m_exercise->questions)
        targets.append(question.targetId);
    return targets;
}

int DragDropExercise::inputTarget(int inputId) const
{
    // QHash has no fixed order, so the result is definite only while an input lies on a single
    // target.
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
        if (isInput(inputId, it.value()))
            return it.key();
    }
    return 0;
}

DragDropExercise::Input DragDropExercise::input(int targetId, int inputId) const
{
    for (const Input &lying : inputs.value(targetId)) {
        if (lying.id == inputId)
            return lying;
    }
    return Input();
}

void DragDropExercise::discard()
{
    inputs.clear();
    submitted = false;
}

void DragDropExercise::restore()
{
    discard();
}

bool DragDropExercise::isInput(int id, const QList<Input> &list)
{
    return std::any_of(list.begin(), list.end(),
                       [id](const Input &input) { return input.id == id; });
}

} // namespace kivqplayer

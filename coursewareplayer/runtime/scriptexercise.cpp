/*
 * Forwards script reads to an exercise held by reference, which must outlive this object; nothing
 * is cached between calls.
 */
#include "scriptexercise.h"

#include "dragdropexercise.h"

namespace kivqplayer {

ScriptExercise::ScriptExercise(const DragDropExercise &exercise, QObject *parent)
    : QObject(parent)
    , m_exercise(exercise)
{
}

bool ScriptExercise::result() const
{
    return m_exercise.isCorrect();
}

bool ScriptExercise::questionResult(int index) const
{
    return m_exercise.isQuestionCorrect(index);
}

} // namespace kivqplayer

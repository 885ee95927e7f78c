#pragma once

#include <QObject>

namespace kivqplayer {

class DragDropExercise;

// A drag-and-drop exercise as scripts read it: whether it, or one question, is answered right.
class ScriptExercise : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptExercise)
    Q_PROPERTY(bool result READ result CONSTANT)

public:
    explicit ScriptExercise(const DragDropExercise &exercise, QObject *parent = nullptr);

    bool result() const;
    Q_INVOKABLE bool questionResult(int index) const;

    const DragDropExercise &exercise() const { return m_exercise; }

private:
    const DragDropExercise &m_exercise;
};

} // namespace kivqplayer

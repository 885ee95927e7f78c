#pragma once

#include "stage/dragdropcontroller.h"

#include "model/dragdropexercise.h"

#include <QPointF>

namespace kivqplayer {

class Element;
class ElementItem;
struct Event;

// Makes a page's elements behave as its drag-and-drop exercise: takes or refuses the inputs
// dropped on targets, lays them out inside, marks them "correct" or "error", runs the
// exercise's and its questions' triggers, locks and unlocks editing and submits by itself when
// every question is complete and there is no submit button. What lies where is kept in the
// runtime exercise, so it survives page changes and seeks. Listens to the page view only
// while an exercise with questions is attached. GUI thread only.
class DragDropExerciseComponent : public DragDropController
{
    Q_OBJECT
    Q_DISABLE_COPY(DragDropExerciseComponent)

public:
    using Question = kiv::DragDropExercise::Question;

    // The view is parent and page view.
    explicit DragDropExerciseComponent(PageView *view);

    void setExercise(DragDropExercise *exercise) override;
    void seek(qint64 time) override;
    DragDropExercise *exercise() const { return m_exercise; }
    bool isListening() const { return bool(m_listening); }

    void onEventTriggered(const Event &event);
    void onMoveEventTriggered(const Question &question, const Event &event);
    // Takes the input off the target; true when the target's question is complete afterwards.
    bool removeInput(int targetId, int inputId, bool restorePosition, QPointF *oldPosition);
    void onSubmitClicked();
    void onResetClicked();
    void onRedoClicked();
    void setEditable(bool editable);
    void layoutInputs(int targetId);
    void raiseInputs();
    void resetInputs();
    void updateQuestionItemStates(const Question &question);
    void updateAllItemStates();
    void onQuestionCompleted(const Question &question);
    void executeTrigger(int triggerId);
    void executeTrigger(const Question &question, int triggerId);
    void playErrorMedia();

    // Moves the item by a distance given in scene coordinates.
    static void moveItem(ElementItem &item, const QPointF &sceneDelta);

private:
    const kiv::DragDropExercise &document() const;
    const Question *questionOf(int targetId) const;
    Element *element(int id) const;
    ElementItem *item(int id) const;
    void sendBack(int inputId);
    void autoSubmit();
    void stopListening();

    PageView *m_view;
    DragDropExercise *m_exercise = nullptr;
    QMetaObject::Connection m_listening;
};

} // namespace kivqplayer

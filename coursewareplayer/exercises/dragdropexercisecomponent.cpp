/*
 * Runs a drag-and-drop exercise on the page: it turns the view's drag releases and clicks into
 * changes of the exercise's record of which target holds which inputs. Each change of that record
 * is followed by a new layout of the target, and by a completion check against the question's
 * correct sets. Submitting locks the elements, marks the inputs right or wrong and fires the
 * document's trigger; reset and redo empty the record. The component keeps no answers itself: they
 * and the submitted flag live in the exercise given to setExercise, which must be set before most
 * helpers may run.
 */
#include "dragdropexercisecomponent.h"

#include "stage/elementitem.h"
#include "stage/event.h"
#include "stage/pageview.h"

#include "runtime/courseware.h"
#include "runtime/dragdropexercise.h"
#include "runtime/element.h"
#include "runtime/page.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace kivqplayer {

namespace {

// These two alignments have their own branch in layoutInputs; any other value lays the inputs out
// in rows.
constexpr int kCentred = 0;
constexpr int kColumn = 2;
constexpr double kRowEndMargin = 16;
const char kErrorSoundName[] = "dnd_error.mp3";
const char kErrorSoundResource[] = ":/kivqplayer/audio/dnd_wrong.mp3";

// True if the input occurs in any of the question's sets. With sets {3, 4} and {3, 5} the inputs
// 3, 4 and 5 all count as correct, whatever else the target holds.
bool isCorrectInput(const kiv::DragDropExercise::Question &question, int inputId)
{
    return std::any_of(question.correctInputs.begin(), question.correctInputs.end(),
                       [inputId](const std::vector<int> &set) {
                           return std::find(set.begin(), set.end(), inputId) != set.end();
                       });
}

// Only the first set decides the count: 2 for sets {3, 4} and {3, 5}. A question without sets
// gives -1, which no list size equals, so it never completes by count.
int neededInputs(const kiv::DragDropExercise::Question &question)
{
    return question.correctInputs.empty() ? -1 : int(question.correctInputs.front().size());
}

int indexOfInput(const QList<DragDropExercise::Input> &list, int inputId)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == inputId)
            return i;
    }
    return -1;
}

// The layout of a target that is no question's: rows, 16 in from the top left, 10 apart.
kiv::DragDropExercise::Question defaultLayout()
{
    kiv::DragDropExercise::Question layout;
    layout.inputAlignment = 1;
    layout.inputPadding = { { 16, 16, 16, 16 } };
    layout.inputSpacing = { { 10, 10 } };
    return layout;
}

} // namespace

DragDropExerciseComponent::DragDropExerciseComponent(PageView *view)
    : DragDropController(view)
    , m_view(view)
{
}

// Needs an exercise; callers check m_exercise first or are reached only when one is set.
const kiv::DragDropExercise &DragDropExerciseComponent::document() const
{
    return *m_exercise->exercise();
}

// Null for a target that belongs to no question. Such a target can still hold inputs, and
// layoutInputs then uses the default layout.
const DragDropExerciseComponent::Question *DragDropExerciseComponent::questionOf(int targetId) const
{
    const int index = document().GetQuestionIndex(targetId);
    return index >= 0 ? &document().questions[std::size_t(index)] : nullptr;
}

Element *DragDropExerciseComponent::element(int id) const
{
    Page *page = m_view->page();
    return page ? page->elementById(id, true) : nullptr;
}

ElementItem *DragDropExerciseComponent::item(int id) const
{
    return m_view->elementItemById(id);
}

void DragDropExerciseComponent::stopListening()
{
    disconnect(m_listening);
    // The handle is emptied so that setExercise sees that nothing is connected and can connect
    // again.
    m_listening = QMetaObject::Connection();
}

void DragDropExerciseComponent::setExercise(DragDropExercise *exercise)
{
    if (exercise == m_exercise)
        return;
    m_exercise = exercise;
    if (!exercise || exercise->exercise()->questions.empty()) {
        stopListening();
        return;
    }
    // One connection serves all exercises set in turn; a second one would handle every drop and
    // click twice.
    if (!m_listening)
        m_listening = connect(m_view, &PageView::eventTriggered, this,
                              &DragDropExerciseComponent::onEventTriggered);
    setEditable(!exercise->submitted);
    if (exercise->submitted)
        updateAllItemStates();
    // An exercise may arrive with inputs already placed, so they are lifted and laid out in their
    // targets right away.
    raiseInputs();
    for (int target : exercise->allInputTargets())
        layoutInputs(target);
}

// The time itself is not used: any seek applies the lock state and the placement of the held
// inputs again.
void DragDropExerciseComponent::seek(qint64)
{
    if (!m_exercise)
        return;
    setEditable(!m_exercise->submitted);
    for (int target : m_exercise->allInputTargets())
        layoutInputs(target);
}

void DragDropExerciseComponent::onEventTriggered(const Event &event)
{
    if (!m_exercise)
        return;
    const kiv::DragDropExercise &exercise = document();
    if (event.type == Event::DragRelease) {
        // A release whose argument names a question's target is a drop on it; all other releases
        // are handled below.
        if (const Question *question = event.argument ? questionOf(event.argument) : nullptr) {
            onMoveEventTriggered(*question, event);
            return;
        }
        // An input that no target holds stays where it was let go, at its document z value. One
        // that a target holds is taken out and sent home. If that leaves the target with just the
        // needed number, the exercise may now be complete and is submitted when it has no submit
        // button.
        const int target = m_exercise->inputTarget(event.elementId);
        if (target == 0) {
            ElementItem *dragged = item(event.elementId);
            if (dragged) {
                dragged->setPos(event.value.toPointF());
                dragged->setZValue(dragged->element()->zValue());
            }
        } else if (removeInput(target, event.elementId, true, nullptr) && exercise.submitButton == 0
                   && m_exercise->isCompleted()) {
            onSubmitClicked();
        }
    } else if (event.type == Event::Click) {
        // 0 also stands for a button the exercise does not have, so a click without an element
        // would otherwise match a missing submit button.
        if (event.elementId == 0)
            return;
        if (event.elementId == exercise.submitButton)
            onSubmitClicked();
        else if (event.elementId == exercise.resetButton)
            onResetClicked();
        else if (event.elementId == exercise.redoButton)
            onRedoClicked();
    }
}

// Home is the place and z value of the runtime element, which dragging the item does not use as
// its own record.
void DragDropExerciseComponent::sendBack(int inputId)
{
    ElementItem *input = item(inputId);
    if (!input)
        return;
    input->setPos(input->element()->rect().topLeft());
    input->setZValue(input->element()->zValue());
}

// An exercise with a submit button waits for the learner to press it, even when complete.
void DragDropExerciseComponent::autoSubmit()
{
    if (m_exercise->isCompleted() && document().submitButton == 0)
        onSubmitClicked();
}

// Takes the input out of its former target, then refuses it, or puts it into the new target, fires
// the drop events and checks for completion.
void DragDropExerciseComponent::onMoveEventTriggered(const Question &question, const Event &event)
{
    const int inputId = event.elementId;
    const int targetId = question.targetId;
    ElementItem *inputItem = item(inputId);
    ElementItem *targetItem = item(targetId);
    if (!inputItem || !targetItem)
        return;
    // Losing an input can complete the former target. The result is kept until the input has
    // settled, because submitting here would lock the exercise with the input in neither target.
    bool leftCompleted = false;
    const int previous = m_exercise->inputTarget(inputId);
    if (previous != 0 && previous != targetId) {
        QPointF unused;
        leftCompleted = removeInput(previous, inputId, false, &unused);
    }
    const kiv::DragDropExercise &exercise = document();
    const bool hasSets = !question.correctInputs.empty();
    // Without sets no input counts as correct, so rejectOverflow alone makes such a question
    // refuse everything. With sets, a wrong input is refused only under rejectError. A refused
    // input goes home even if it came from another target, which has already given it up.
    if (!isCorrectInput(question, inputId)
        && (exercise.rejectError || (!hasSets && exercise.rejectOverflow))) {
        sendBack(inputId);
        playErrorMedia();
        if (leftCompleted)
            autoSubmit();
        return;
    }
    auto &inputs = m_exercise->inputs;
    // Dropped again on the target that holds it: it is only put back in its place, with no events
    // and no second entry.
    if (inputs.contains(targetId) && DragDropExercise::isInput(inputId, inputs.value(targetId))) {
        layoutInputs(targetId);
        if (leftCompleted)
            autoSubmit();
        return;
    }
    if (inputs.contains(targetId)) {
        const QList<DragDropExercise::Input> &held = inputs[targetId];
        // A full target gives up its oldest input to make room. If it needs 2 and holds 7 and 9,
        // dropping 4 sends 7 home and leaves 9 and 4.
        if (hasSets && held.size() == neededInputs(question) && !held.isEmpty()
            && exercise.rejectOverflow)
            removeInput(targetId, held.first().id, true, nullptr);
    }
    DragDropExercise::Input input;
    input.id = inputId;
    // Records the element's own top left corner, not the point where it was dropped.
    input.position = inputItem->element()->rect().topLeft();
    inputs[targetId].append(input);

    // The input is in its final place before the target's AcceptDrop and then the input's Drop
    // event fire.
    layoutInputs(targetId);
    Event accepted = targetItem->makeEvent(Event::AcceptDrop);
    targetItem->triggerEvent(accepted);
    Event dropped = inputItem->makeEvent(Event::Drop);
    inputItem->triggerEvent(dropped);
    // The count must match exactly. If 2 are needed and overflow is allowed, a third input does
    // not complete the question again.
    const bool completed = hasSets && inputs.value(targetId).size() == neededInputs(question);
    if (completed)
        onQuestionCompleted(question);
    if (completed || leftCompleted)
        autoSubmit();
}

// Returns true when the removal leaves exactly the needed number: going from 3 to 2 completes a
// question that needs 2, going from 2 to 1 does not. The old position is handed out only when the
// input is not sent home. An input without an item on the page is still struck from the record.
bool DragDropExerciseComponent::removeInput(int targetId, int inputId, bool restorePosition,
                                            QPointF *oldPosition)
{
    auto found = m_exercise->inputs.find(targetId);
    if (found == m_exercise->inputs.end())
        return false;
    const int index = indexOfInput(*found, inputId);
    if (index < 0)
        return false;
    if (item(inputId)) {
        if (restorePosition)
            sendBack(inputId);
        else if (oldPosition)
            *oldPosition = found->at(index).position;
    }
    found->removeAt(index);
    const int left = found->size();
    layoutInputs(targetId);
    const Question *question = questionOf(targetId);
    if (!question || left != neededInputs(*question))
        return false;
    onQuestionCompleted(*question);
    return true;
}

void DragDropExerciseComponent::onSubmitClicked()
{
    if (m_exercise->submitted)
        return;
    if (document().skipPageAllowed && m_view->page())
        m_view->page()->setCurrentProhibitSkip(false);
    // Set before any trigger runs, so a submit that comes in during the trigger returns at once.
    m_exercise->submitted = true;
    setEditable(false);
    updateAllItemStates();
    executeTrigger(document().onSubmit);
}

// Reset works only before submission and redo only after it. Both empty the targets, but redo also
// unlocks the exercise.
void DragDropExerciseComponent::onResetClicked()
{
    if (m_exercise->submitted)
        return;
    resetInputs();
    executeTrigger(document().onReset);
}

void DragDropExerciseComponent::onRedoClicked()
{
    if (!m_exercise->submitted)
        return;
    resetInputs();
    setEditable(true);
    m_exercise->submitted = false;
    executeTrigger(document().onRedo);
}

// Locking works through drops, drags and buttons. Submit and reset are usable while editing, redo
// only while locked.
void DragDropExerciseComponent::setEditable(bool editable)
{
    if (!m_view->page())
        return;
    const kiv::DragDropExercise &exercise = document();
    for (const Question &question : exercise.questions) {
        if (Element *target = element(question.targetId)) {
            target->setCurrentAcceptDrops(editable, this);
            // Enabled is only ever switched on here: a locked target or input keeps its enabled
            // state and merely stops taking part in dragging.
            if (editable)
                target->setCurrentEnabled(true, this);
        }
    }
    for (int inputId : exercise.candidateInputs) {
        if (Element *input = element(inputId)) {
            input->setCurrentDragEnabled(editable, this);
            if (editable)
                input->setCurrentEnabled(true, this);
        }
    }
    const auto setButton = [this](int id, bool on) {
        if (Element *button = element(id)) {
            button->setCurrentEnabled(on, this);
            button->setCanClick(on, this);
        }
    };
    setButton(exercise.submitButton, editable);
    setButton(exercise.resetButton, editable);
    setButton(exercise.redoButton, !editable);
}

// Item positions are in the parent's coordinates, so the scene distance is converted first. Under
// a parent scaled by 2, a scene distance of 20 moves the item by 10.
void DragDropExerciseComponent::moveItem(ElementItem &item, const QPointF &sceneDelta)
{
    const QGraphicsItem *parent = item.parentItem();
    // A distance, not a place: the parent's own offset must not enter it.
    const QPointF delta
        = parent ? parent->mapFromScene(sceneDelta) - parent->mapFromScene(QPointF()) : sceneDelta;
    item.setPos(item.pos() + delta);
}

// Works in scene coordinates, since target and inputs may have different parents. All rectangles
// are measured first, then each input is moved by the difference between its wanted and its
// measured place. Inputs without an item take up no room.
void DragDropExerciseComponent::layoutInputs(int targetId)
{
    ElementItem *targetItem = item(targetId);
    const auto found = m_exercise->inputs.constFind(targetId);
    if (!targetItem || found == m_exercise->inputs.constEnd() || found->isEmpty())
        return;
    const QRectF area = targetItem->sceneRect();
    const Question *question = questionOf(targetId);
    const Question layout = question ? *question : defaultLayout();

    QList<ElementItem *> items;
    QList<QRectF> rects;
    for (const DragDropExercise::Input &input : *found) {
        if (ElementItem *inputItem = item(input.id)) {
            items << inputItem;
            rects << inputItem->sceneRect();
        }
    }
    // Every input gets the same centre, so several inputs lie on top of each other.
    if (layout.inputAlignment == kCentred) {
        for (int i = 0; i < items.size(); ++i)
            moveItem(*items[i], area.center() - rects[i].center());
        return;
    }
    const double left = area.left() + layout.inputPadding[0];
    const double top = area.top() + layout.inputPadding[1];
    const double hSpacing = layout.inputSpacing[0];
    const double vSpacing = layout.inputSpacing[1];
    QList<QPointF> places;
    if (layout.inputAlignment == kColumn) {
        // With the target's top at 100, a top padding of 16 and a spacing of 10, inputs 40 and 30
        // high start at 116 and 166.
        double y = top;
        for (const QRectF &rect : qAsConst(rects)) {
            places << QPointF(left, y);
            y += rect.height() + vSpacing;
        }
    } else {
        // For a target from 0 to 200 with left padding 16 and spacing 10, the limit is 184. Of two
        // inputs 80 wide, the first sits at 16 and the second would span 106 to 186, so it starts
        // a new row.
        const double limit = area.right() - kRowEndMargin;
        QList<int> rowOf;
        int row = 0;
        bool rowHasInputs = false;
        double x = left;
        for (const QRectF &rect : qAsConst(rects)) {
            // An input wider than the room still gets a row of its own.
            if (x + rect.width() > limit && rowHasInputs) {
                ++row;
                x = left;
            }
            places << QPointF(x, 0);
            rowOf << row;
            rowHasInputs = true;
            x += rect.width() + hSpacing;
        }
        // Heights come in a second pass, because a row's height is known only once all its inputs
        // are. Inputs 40 and 60 high in a row at 16 put the next row at 86 with a spacing of 10.
        double y = top;
        for (int current = 0; current <= row; ++current) {
            double tallest = 0;
            for (int i = 0; i < rects.size(); ++i) {
                if (rowOf[i] == current) {
                    places[i].setY(y);
                    tallest = qMax(tallest, rects[i].height());
                }
            }
            y += tallest + vSpacing;
        }
    }
    for (int i = 0; i < items.size(); ++i)
        moveItem(*items[i], places[i] - rects[i].topLeft());
}

// Lifts the held inputs one above the layer's highest item, so that the targets do not cover them.
// The maximum is asked for anew for each input.
void DragDropExerciseComponent::raiseInputs()
{
    for (auto held = m_exercise->inputs.cbegin(); held != m_exercise->inputs.cend(); ++held) {
        if (!item(held.key()))
            continue;
        for (const DragDropExercise::Input &input : held.value()) {
            if (ElementItem *inputItem = item(input.id))
                inputItem->setZValue(m_view->maxElementItemZValue(m_exercise->layer()) + 1);
        }
    }
}

void DragDropExerciseComponent::resetInputs()
{
    for (auto held = m_exercise->inputs.cbegin(); held != m_exercise->inputs.cend(); ++held) {
        if (!item(held.key()))
            continue;
        for (const DragDropExercise::Input &input : held.value()) {
            sendBack(input.id);
            if (Element *inputElement = element(input.id))
                inputElement->setCurrentState(QStringLiteral("normal"), this);
        }
    }
    // Cleared only after the loop, which still walks the record. Inputs of a target without an
    // item are forgotten here without being sent home.
    m_exercise->inputs.clear();
}

void DragDropExerciseComponent::updateQuestionItemStates(const Question &question)
{
    // value() gives a copy of the list, so a trigger that changes the record during the loop does
    // not disturb it.
    for (const DragDropExercise::Input &input : m_exercise->inputs.value(question.targetId)) {
        ElementItem *inputItem = item(input.id);
        if (!inputItem)
            continue;
        const QString state = isCorrectInput(question, input.id) ? QStringLiteral("correct")
                                                                 : QStringLiteral("error");
        // Inputs marked when their question was completed get no second SetState event on
        // submission.
        if (inputItem->element()->currentState == state)
            continue;
        Event named = inputItem->makeEvent(Event::SetState);
        named.value = state;
        inputItem->triggerEvent(named);
    }
}

void DragDropExerciseComponent::updateAllItemStates()
{
    for (const Question &question : document().questions)
        updateQuestionItemStates(question);
}

// A question without a trigger of its own shows no right or wrong marks at this point; they come
// when the whole exercise is submitted.
void DragDropExerciseComponent::onQuestionCompleted(const Question &question)
{
    if (question.onSubmit == 0)
        return;
    updateQuestionItemStates(question);
    executeTrigger(question, question.onSubmit);
}

void DragDropExerciseComponent::executeTrigger(int triggerId)
{
    if (triggerId == 0)
        return;
    if (const kiv::Trigger *trigger = document().triggers.GetById(triggerId))
        m_view->executeMatchedCases(*trigger);
}

// Looks the id up among the question's own triggers, where the overload above uses those of the
// exercise. An id of 0 or one not found does nothing.
void DragDropExerciseComponent::executeTrigger(const Question &question, int triggerId)
{
    if (triggerId == 0)
        return;
    if (const kiv::Trigger *trigger = question.triggers.GetById(triggerId))
        m_view->executeMatchedCases(*trigger);
}

void DragDropExerciseComponent::playErrorMedia()
{
    Page *page = m_view->page();
    if (!page || !page->courseware())
        return;
    const QString path = QDir(page->courseware()->resourceTempDir()).filePath(kErrorSoundName);
    // The built-in sound is copied into the courseware's temporary folder on the first error and
    // played from there afterwards.
    if (!QFile::exists(path)) {
        QFile sound(QString::fromLatin1(kErrorSoundResource));
        QSaveFile copy(path);
        // Written whole or not at all: a cut copy would stand as the sound from then on.
        if (!sound.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)
            || copy.write(sound.readAll()) != sound.size() || !copy.commit())
            return;
    }
    m_view->playMedia(path);
}

} // namespace kivqplayer

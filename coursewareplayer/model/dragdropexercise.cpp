/*
 * Stores the questions of a drag-and-drop exercise by value and answers which inputs a target
 * accepts. The sorting and alignment settings exist both on the exercise and on each question, so
 * the two setters and AppendQuestion write both places to keep them equal. The first question acts
 * as the template for submit feedback: the ApplyTrigger methods copy its trigger to the later
 * questions. Lookups are linear searches by target id or question id, and the resource queries
 * cover the exercise's own triggers as well as those of the questions.
 */
#include "dragdropexercise.h"

#include "idcounter_p.h"
#include "ownedlist_p.h"
#include "trigger.h"

#include <algorithm>

namespace kiv {

DragDropExercise::DragDropExercise(int id)
    : id(id)
    , triggers(id)
{
}

int DragDropExercise::GenUniqueId()
{
    // One counter serves all exercises in the process, so questions of different exercises draw
    // from the same sequence.
    static IdCounter s_counter;
    return s_counter.Next();
}

bool DragDropExercise::ContainsQuestion(int questionId) const
{
    return GetQuestionIndexById(questionId) >= 0;
}

DragDropExercise::Question *DragDropExercise::AppendQuestion(const Question &question)
{
    // Tested before the push, because afterwards the stored copy would find its own id. If a
    // question with id 7 is appended twice, the first keeps 7 and the second gets a generated id.
    const bool taken = ContainsQuestion(question.id);
    questions.push_back(question);
    Question &stored = questions.back();
    if (taken || stored.id == 0)
        stored.id = GenUniqueId();
    stored.inputSorted = inputSorted;
    stored.inputAlignment = inputAlignment;
    // Comes after the id may have been replaced, so that the triggers name the final id as owner.
    stored.triggers.SetOwnerId(stored.id);
    return &stored;
}

void DragDropExercise::RemoveQuestionAt(int index)
{
    RemoveItemAt(questions, index);
}

void DragDropExercise::SetInputSorted(bool sorted)
{
    inputSorted = sorted;
    for (Question &question : questions)
        question.inputSorted = sorted;
}

void DragDropExercise::SetInputAlignment(int alignment)
{
    inputAlignment = alignment;
    for (Question &question : questions)
        question.inputAlignment = alignment;
}

bool DragDropExercise::IsInputTarget(int elementId) const
{
    return GetQuestionIndex(elementId) >= 0;
}

bool DragDropExercise::IsValidInput(int targetId, int inputId) const
{
    // Answer sets are tried one by one and a single match is enough. With answers {1, 2} and {3},
    // inputs 1, 2 and 3 are all valid for the target, whatever has been dropped there already.
    return std::any_of(questions.begin(), questions.end(), [=](const Question &question) {
        return question.targetId == targetId
            && std::any_of(question.correctInputs.begin(), question.correctInputs.end(),
                           [inputId](const std::vector<int> &answer) {
                               return std::find(answer.begin(), answer.end(), inputId)
                                   != answer.end();
                           });
    });
}

int DragDropExercise::GetQuestionIndex(int targetId) const
{
    // Several questions may share a target; the one stored first wins.
    const auto it = std::find_if(questions.begin(), questions.end(),
                                 [targetId](const Question &q) { return q.targetId == targetId; });
    return it == questions.end() ? -1 : static_cast<int>(it - questions.begin());
}

int DragDropExercise::GetQuestionIndexById(int questionId) const
{
    const auto it = std::find_if(questions.begin(), questions.end(),
                                 [questionId](const Question &q) { return q.id == questionId; });
    return it == questions.end() ? -1 : static_cast<int>(it - questions.begin());
}

void DragDropExercise::ApplyTriggerToQuestions(bool apply)
{
    // Starts at 1 because question 0 is the source of the copies and keeps its own triggers in
    // both directions.
    for (std::size_t i = 1; i < questions.size(); ++i) {
        if (apply) {
            ApplyTriggerToQuestion(static_cast<int>(i));
        } else {
            // Drops all triggers of the question, not just a copied one, so onSubmit must go back
            // to 0 with them.
            questions[i].triggers.Clear();
            questions[i].onSubmit = 0;
        }
    }
}

void DragDropExercise::ApplyTriggerToQuestion(int index)
{
    if (index < 1 || index >= static_cast<int>(questions.size()))
        return;
    const Question &first = questions.front();
    const Trigger *feedback = first.triggers.GetById(first.onSubmit);
    // Without a submit trigger on the first question, the target question keeps the triggers it
    // has.
    if (!feedback)
        return;
    Trigger copy(*feedback);
    // A first trigger with id 100 gives question 2 the id 102. Adding as unsigned avoids the
    // undefined behaviour of signed overflow near the largest int.
    copy.id = static_cast<int>(static_cast<unsigned>(copy.id) + static_cast<unsigned>(index));
    Question &question = questions[static_cast<std::size_t>(index)];
    question.triggers.Clear();
    question.triggers.Append(copy);
    question.onSubmit = copy.id;
}

bool DragDropExercise::RemoveElement(int elementId)
{
    bool changed = false;
    for (int *button : { &submitButton, &resetButton, &redoButton }) {
        if (*button == elementId) {
            *button = 0;
            changed = true;
        }
    }
    const auto targets
        = std::remove_if(questions.begin(), questions.end(),
                         [elementId](const Question &q) { return q.targetId == elementId; });
    // Compared before the erase, which invalidates the iterator.
    changed = changed || targets != questions.end();
    questions.erase(targets, questions.end());
    // Only the id leaves each answer: {3, 5} without 5 becomes {3}. An answer that ends up empty
    // stays in the list.
    for (Question &question : questions) {
        for (std::vector<int> &answer : question.correctInputs) {
            const auto inputs = std::remove(answer.begin(), answer.end(), elementId);
            changed = changed || inputs != answer.end();
            answer.erase(inputs, answer.end());
        }
    }
    return changed;
}

bool DragDropExercise::IsResourceUsed(const std::string &resId) const
{
    return triggers.IsResourceUsed(resId)
        || std::any_of(questions.begin(), questions.end(), [&resId](const Question &question) {
               return question.triggers.IsResourceUsed(resId);
           });
}

void DragDropExercise::GetResourceList(std::set<std::string> &resources) const
{
    triggers.GetResourceList(resources);
    for (const Question &question : questions)
        question.triggers.GetResourceList(resources);
}

} // namespace kiv

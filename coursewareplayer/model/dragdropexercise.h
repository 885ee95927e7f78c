#pragma once

#include "triggerlist.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace kiv {

// The drag-and-drop exercise of a layer: which elements are inputs and targets, which inputs a
// target accepts, the buttons and the triggers. Elements are named by element ids, triggers by
// their ids in the list that holds them. Copies are deep and keep every id.
class DragDropExercise
{
public:
    // One target of the exercise.
    struct Question
    {
        // Also the owner id of its triggers.
        int id = 0;
        int targetId = 0;
        // The accepted answers, each a set of input element ids.
        std::vector<std::vector<int>> correctInputs;
        bool inputSorted = false;
        int inputAlignment = 1;
        // The trigger in triggers that gives the feedback on submit, 0 for none.
        int onSubmit = 0;
        TriggerList triggers { 0 };
        std::array<int, 4> inputPadding { { 16, 16, 16, 16 } };
        std::array<int, 2> inputSpacing { { 10, 10 } };
    };

    explicit DragDropExercise(int id);

    // The next value of a process-wide counter that starts from the calendar time in seconds.
    static int GenUniqueId();

    bool ContainsQuestion(int questionId) const;
    // Stores a copy and returns it; valid until the questions change. A copy whose id is 0 or
    // taken gets a new one; it takes the exercise's inputSorted and inputAlignment, and its
    // triggers its id as owner.
    Question *AppendQuestion(const Question &question);
    void RemoveQuestionAt(int index);
    // Also sets the flag of every question.
    void SetInputSorted(bool sorted);
    void SetFeedbackUniform(bool uniform) { feedbackUniform = uniform; }
    // Also sets the alignment of every question.
    void SetInputAlignment(int alignment);
    // Whether some question has the element as target.
    bool IsInputTarget(int elementId) const;
    // Whether some question of the target has an answer set that holds the input.
    bool IsValidInput(int targetId, int inputId) const;
    // The first question of the target, or -1.
    int GetQuestionIndex(int targetId) const;
    int GetQuestionIndexById(int questionId) const;
    // Spreads the first question's submit trigger to the others, or takes it from them.
    void ApplyTriggerToQuestions(bool apply);
    // The question at the index gets a copy of the first question's submit trigger, whose id
    // is the first one's plus the index.
    void ApplyTriggerToQuestion(int index);
    // Forgets a deleted element as button, target and answer; whether anything changed.
    bool RemoveElement(int elementId);

    // Whether the exercise's triggers or any question's triggers use the resource.
    bool IsResourceUsed(const std::string &resId) const;
    void GetResourceList(std::set<std::string> &resources) const;

    int id;
    bool inputSorted = false;
    bool feedbackUniform = false;
    int inputAlignment = 1;
    // Send back an input that no answer set of the target holds.
    bool rejectError = false;
    // Send back an input dropped on a target that already holds enough.
    bool rejectOverflow = false;
    bool skipPageAllowed = true;
    bool redoDisabled = true;
    // Element ids of the buttons, 0 for none.
    int submitButton = 0;
    int resetButton = 0;
    int redoButton = 0;
    // Trigger ids in triggers, 0 for none.
    int onSubmit = 0;
    int onReset = 0;
    int onRedo = 0;
    std::vector<int> candidateInputs;
    std::vector<Question> questions;
    TriggerList triggers;
};

} // namespace kiv

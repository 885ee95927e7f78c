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

/*
 * Checks how a drag and drop exercise hands out question ids, passes its settings down to the
 * questions, matches inputs to targets and spreads the first question's feedback to the others.
 * AppendQuestion stores a copy and returns a pointer to it, so the tests look at the stored
 * question and not at the one they passed in. Generated ids come from a static function, so the
 * expected values are worked out from a freshly drawn id and do not depend on which tests ran
 * before.
 */
#include "model/dragdropexercise.h"
#include "model/soundeffectaction.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <gtest/gtest.h>

#include <vector>

using kiv::DragDropExercise;
using kiv::Trigger;
using kiv::TriggerCondition;

namespace {

using Question = DragDropExercise::Question;

// Each inner list of answers is one group of input ids. A question without answers is still a
// valid target.
Question Target(int id, int targetId, std::vector<std::vector<int>> answers = {})
{
    Question question;
    question.id = id;
    question.targetId = targetId;
    question.correctInputs = std::move(answers);
    return question;
}

TEST(DragDropExercise, NewExerciseDefaults)
{
    const DragDropExercise exercise(7);
    EXPECT_EQ(exercise.triggers.GetOwnerId(), 7);
    EXPECT_EQ(exercise.inputAlignment, 1);
    EXPECT_TRUE(exercise.skipPageAllowed && exercise.redoDisabled);
    EXPECT_FALSE(exercise.rejectError || exercise.rejectOverflow || exercise.inputSorted);
    const Question question;
    EXPECT_EQ(question.inputPadding, (std::array<int, 4> { 16, 16, 16, 16 }));
    EXPECT_EQ(question.inputSpacing, (std::array<int, 2> { 10, 10 }));
    const int first = DragDropExercise::GenUniqueId();
    EXPECT_EQ(DragDropExercise::GenUniqueId(), first + 1);
}

TEST(DragDropExercise, AppendGivesNewIdsToZeroAndTakenOnes)
{
    DragDropExercise exercise(1);
    exercise.SetInputSorted(true);
    exercise.SetInputAlignment(2);
    Question first = Target(5, 100);
    first.triggers.Append(Trigger());
    // The condition starts with target 0. Appending the question has to rewrite it to the
    // question's own id, 5, or the trigger would not refer to its question.
    first.triggers.GetAt(0)->SetEventCondition(TriggerCondition(TriggerCondition::Submit, 0));
    const Question *stored = exercise.AppendQuestion(first);
    EXPECT_EQ(stored->id, 5);
    EXPECT_TRUE(stored->inputSorted);
    EXPECT_EQ(stored->inputAlignment, 2);
    EXPECT_EQ(stored->triggers.GetOwnerId(), 5);
    EXPECT_EQ(stored->triggers.GetAt(0)->GetEventCondition()->GetTargetId(), 5);
    // The settings went into the stored copy only; the question passed in is unchanged.
    EXPECT_FALSE(first.inputSorted);

    // Drawing an id here shows where the generator stands. The taken id 5 is then replaced by the
    // next value, and the id 0 by the one after that.
    const int drawn = DragDropExercise::GenUniqueId();
    EXPECT_EQ(exercise.AppendQuestion(Target(5, 101))->id, drawn + 1);
    EXPECT_EQ(exercise.AppendQuestion(Target(0, 102))->id, drawn + 2);
    EXPECT_TRUE(exercise.ContainsQuestion(drawn + 2));
    EXPECT_EQ(exercise.questions.size(), 3u);
}

TEST(DragDropExercise, FlagsReachEveryQuestion)
{
    DragDropExercise exercise(1);
    exercise.AppendQuestion(Target(1, 10));
    exercise.AppendQuestion(Target(2, 11));
    exercise.SetInputSorted(true);
    exercise.SetInputAlignment(0);
    exercise.SetFeedbackUniform(true);
    for (const Question &question : exercise.questions) {
        EXPECT_TRUE(question.inputSorted);
        EXPECT_EQ(question.inputAlignment, 0);
    }
    EXPECT_TRUE(exercise.feedbackUniform);
    // Questions appended later take the setting that the exercise holds at that moment.
    exercise.SetInputSorted(false);
    EXPECT_FALSE(exercise.AppendQuestion(Target(3, 12))->inputSorted);
}

TEST(DragDropExercise, TargetsAndInputs)
{
    DragDropExercise exercise(1);
    EXPECT_EQ(exercise.GetQuestionIndex(10), -1);
    EXPECT_EQ(exercise.GetQuestionIndexById(1), -1);
    exercise.AppendQuestion(Target(1, 10, { { 20 } }));
    // Two questions may share target 10. A lookup by target finds the first of them, while
    // IsValidInput looks through both: 20 comes from the first question and 23 from the second
    // group of the other.
    exercise.AppendQuestion(Target(2, 10, { { 21, 22 }, { 23 } }));
    exercise.AppendQuestion(Target(3, 11));
    EXPECT_EQ(exercise.GetQuestionIndex(10), 0);
    EXPECT_EQ(exercise.GetQuestionIndexById(3), 2);
    EXPECT_TRUE(exercise.IsInputTarget(11));
    EXPECT_FALSE(exercise.IsInputTarget(20));
    EXPECT_TRUE(exercise.IsValidInput(10, 23));
    EXPECT_TRUE(exercise.IsValidInput(10, 20));
    EXPECT_FALSE(exercise.IsValidInput(11, 20));
    EXPECT_FALSE(exercise.IsValidInput(10, 24));
    // With three questions, -1 and 3 are out of range and remove nothing. Removing index 0 then
    // moves question 2 to the front.
    exercise.RemoveQuestionAt(-1);
    exercise.RemoveQuestionAt(3);
    exercise.RemoveQuestionAt(0);
    EXPECT_EQ(exercise.GetQuestionIndexById(2), 0);
}

TEST(DragDropExercise, FeedbackIsSpreadAndTakenBack)
{
    DragDropExercise exercise(1);
    Question first = Target(1, 10);
    Trigger feedback;
    feedback.id = 50;
    feedback.SetEventCondition(TriggerCondition(TriggerCondition::Submit, 0));
    auto *sound = new kiv::SoundEffectAction;
    sound->res = "right";
    feedback.AppendCase("c")->AppendAction(sound);
    first.triggers.Append(feedback);
    // The question refers to its feedback by trigger id, so each copy needs both a new trigger id
    // and a matching onSubmit.
    first.onSubmit = 50;
    exercise.AppendQuestion(first);
    exercise.AppendQuestion(Target(2, 11));
    exercise.AppendQuestion(Target(3, 12));

    exercise.ApplyTriggerToQuestions(true);
    // Questions 2 and 3 get copies with ids 51 and 52, and each copy's condition targets the
    // question that holds it.
    for (int i : { 1, 2 }) {
        const Question &question = exercise.questions[static_cast<std::size_t>(i)];
        ASSERT_EQ(question.triggers.GetCount(), 1);
        EXPECT_EQ(question.triggers.GetAt(0)->id, 50 + i);
        EXPECT_EQ(question.onSubmit, 50 + i);
        EXPECT_EQ(question.triggers.GetAt(0)->GetEventCondition()->GetTargetId(), question.id);
    }
    EXPECT_TRUE(exercise.IsResourceUsed("right"));

    // Taking the feedback back clears the other questions but leaves the first one, which is the
    // source of the copies.
    exercise.ApplyTriggerToQuestions(false);
    EXPECT_EQ(exercise.questions[1].triggers.GetCount(), 0);
    EXPECT_EQ(exercise.questions[2].onSubmit, 0);
    EXPECT_EQ(exercise.questions[0].triggers.GetCount(), 1);

    // No trigger in the first question has id 99, so there is nothing to spread. Index 0 is the
    // source itself, and index 3 is past the end.
    exercise.questions[0].onSubmit = 99;
    exercise.ApplyTriggerToQuestion(1);
    exercise.ApplyTriggerToQuestion(0);
    exercise.ApplyTriggerToQuestion(3);
    EXPECT_EQ(exercise.questions[1].triggers.GetCount(), 0);
}

TEST(DragDropExercise, RemoveElementForgetsItEverywhere)
{
    DragDropExercise exercise(1);
    exercise.submitButton = 7;
    exercise.resetButton = 8;
    exercise.candidateInputs = { 7, 20 };
    // Element 20 appears as an answer here, twice in one group, and as the target of the next
    // question.
    exercise.AppendQuestion(Target(1, 10, { { 20, 21, 20 }, { 20 } }));
    exercise.AppendQuestion(Target(2, 20));
    EXPECT_TRUE(exercise.RemoveElement(20));
    // A question whose target is removed goes with it.
    ASSERT_EQ(exercise.questions.size(), 1u);
    // Both occurrences of 20 leave the first group, and the second group stays in place although
    // it is now empty.
    EXPECT_EQ(exercise.questions[0].correctInputs, (std::vector<std::vector<int>> { { 21 }, {} }));
    // The candidate list is left as it was, even though it names 20.
    EXPECT_EQ(exercise.candidateInputs, (std::vector<int> { 7, 20 }));
    EXPECT_TRUE(exercise.RemoveElement(7));
    EXPECT_EQ(exercise.submitButton, 0);
    EXPECT_EQ(exercise.resetButton, 8);
    EXPECT_FALSE(exercise.RemoveElement(99));
}

TEST(DragDropExercise, CopiesKeepEveryId)
{
    DragDropExercise exercise(4);
    exercise.AppendQuestion(Target(1, 10, { { 3 } }));
    exercise.triggers.Append(Trigger())->id = 60;
    const DragDropExercise copy(exercise);
    EXPECT_EQ(copy.id, 4);
    EXPECT_EQ(copy.questions[0].id, 1);
    EXPECT_EQ(copy.triggers.GetAt(0)->id, 60);
    // The ids match but the trigger objects differ, so changing a trigger in the copy does not
    // touch the original.
    EXPECT_NE(copy.triggers.GetAt(0), exercise.triggers.GetAt(0));
}

} // namespace

/*
 * Checks the exercise elements: how a choice question numbers, types, edits and clones its
 * options, and when it counts as completed. Options carry string ids that stay with them through
 * swaps and removals, while the editing calls address them by position. The answer is stored as an
 * id and can also be read or set as an index. Type numbers steer both completion and resource
 * collection, so the tables and tests use 0, 1 and 2 side by side. A blank-filling exercise is
 * covered last for the points where it differs.
 */
#include "model/elementblankfillingexercise.h"
#include "model/elementchoiceexercise.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kiv;

namespace {

// Lists the ids in option order, so one comparison checks count, order and numbering together.
std::vector<std::string> Ids(const ElementChoiceExercise &question)
{
    std::vector<std::string> ids;
    for (int i = 0; i < question.GetOptionCount(); ++i)
        ids.push_back(question.GetOptionAt(i)->GetId());
    return ids;
}

struct GenIdCase
{
    std::vector<std::string> ids;
    std::string next;
};

class GenOptionIdTest : public testing::TestWithParam<GenIdCase>
{
};

// Takes the smallest number whose decimal text is not used as an id. With 0, 2 and x taken the
// result is 1, as x blocks no number. Ids are compared as text, so 00 and 01 leave 0 free.
TEST_P(GenOptionIdTest, SmallestFreeNumber)
{
    ElementChoiceExercise question(1, nullptr);
    for (const std::string &id : GetParam().ids)
        question.AppendOption(ChoiceOption(0, id));
    EXPECT_EQ(question.GenOptionId(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Ids, GenOptionIdTest,
                         testing::Values(GenIdCase { {}, "0" }, GenIdCase { { "0" }, "1" },
                                         GenIdCase { { "1" }, "0" },
                                         GenIdCase { { "0", "2", "x" }, "1" },
                                         GenIdCase { { "0", "1", "2" }, "3" },
                                         GenIdCase { { "00", "01" }, "0" }));

TEST(ElementChoiceExercise, OptionCountGrowsAndShrinks)
{
    ElementChoiceExercise question(1, nullptr);
    // Without options there is no type to report, and -1 stands for that.
    EXPECT_EQ(question.GetOptionType(), -1);
    question.SetOptionCount(1, 3);
    EXPECT_EQ(Ids(question), (std::vector<std::string> { "0", "1", "2" }));
    EXPECT_EQ(question.GetOptionType(), 1);
    // Shrinking drops options from the end, so the one with id 0 survives. Growing again below
    // reuses the freed ids 1 and 2.
    question.SetOptionCount(0, 1);
    EXPECT_EQ(Ids(question), std::vector<std::string> { "0" });
    question.SetOptionCount(0, 3);
    EXPECT_EQ(Ids(question), (std::vector<std::string> { "0", "1", "2" }));
    EXPECT_EQ(question.GetOptionAt(2)->GetType(), 0);
    // A negative count acts like zero and empties the question.
    question.SetOptionCount(0, -2);
    EXPECT_EQ(question.GetOptionCount(), 0);
}

TEST(ElementChoiceExercise, NewOptionsTakeTheFirstOptionsType)
{
    ElementChoiceExercise question(1, nullptr);
    // There is no first option to follow yet, so the requested type 2 is used.
    EXPECT_EQ(question.InsertOption(0, 2)->GetType(), 2);
    EXPECT_EQ(question.GetOptionAt(0)->GetId(), "0");
    question.GetOptionAt(0)->SetType(0);
    // The first option is now of type 0, and that overrides the requested type 2.
    EXPECT_EQ(question.AppendOption(2)->GetType(), 0);
    // Index 5 is past the end: the option goes to the back with id 2 and, unlike the in-range
    // insert below, keeps its requested type.
    EXPECT_EQ(question.InsertOption(5, 1)->GetType(), 1);
    // Ids 0, 1 and 2 are taken, so the option put at position 1 gets id 3. This gives the order 0,
    // 3, 1, 2: an id says nothing about position.
    EXPECT_EQ(question.InsertOption(1, 2)->GetType(), 0);
    EXPECT_EQ(Ids(question), (std::vector<std::string> { "0", "3", "1", "2" }));
    EXPECT_EQ(question.AppendOption(ChoiceOption(2, ""))->GetId(), "4");
    // An id that is passed in is kept even when another option already has it. Uniqueness holds
    // for generated ids, and the caller answers for the rest.
    EXPECT_EQ(question.AppendOption(ChoiceOption(2, "1"))->GetId(), "1");
}

TEST(ElementChoiceExercise, EditingByIndex)
{
    ElementChoiceExercise question(1, nullptr);
    question.SetOptionCount(0, 2);
    EXPECT_EQ(question.GetOptionAt(-1), nullptr);
    EXPECT_EQ(question.GetOptionAt(2), nullptr);
    question.SetOptionText(0, "first");
    // Index 2 is one past the end, so the write is dropped and the matching read yields an empty
    // text.
    question.SetOptionText(2, "nowhere");
    question.SetOptionRes(1, "sound");
    EXPECT_EQ(question.GetOptionText(0), "first");
    EXPECT_EQ(question.GetOptionText(2), "");
    EXPECT_TRUE(question.GetOptionAt(1)->HasRes());
    // A swap with one invalid index must leave both options where they are.
    question.SwapOptions(0, 2);
    EXPECT_EQ(question.GetOptionText(0), "first");
    // Whole options change places, id included, so id 0 is now found at position 1.
    question.SwapOptions(0, 1);
    EXPECT_EQ(question.GetOptionText(1), "first");
    EXPECT_EQ(question.GetOptionById("0"), question.GetOptionAt(1));
    question.RemoveOptionAt(-1);
    // Removes the option with id 1, which the swap had moved to the front.
    question.RemoveOptionAt(0);
    EXPECT_EQ(Ids(question), std::vector<std::string> { "0" });
}

struct CompletionCase
{
    const char *name;
    const char *content;
    const char *answer;
    bool imageEnabled;
    const char *image;
    // Selects which part of the option must be filled: text for 0, a resource for 1 and 2, and
    // nothing for the unlisted type 7.
    int optionType;
    const char *optionText;
    const char *optionRes;
    bool completed;
};

class CompletionTest : public testing::TestWithParam<CompletionCase>
{
};

// Builds a question with a single option from the case, so a false result can be traced to the one
// part left empty.
TEST_P(CompletionTest, EveryPartMustBeFilled)
{
    const CompletionCase &c = GetParam();
    ElementChoiceExercise question(1, nullptr);
    question.SetContent(c.content);
    question.SetAnswer(c.answer);
    question.SetContentImageResEnabled(c.imageEnabled);
    question.SetContentImageRes(c.image);
    ChoiceOption option(c.optionType, "0");
    option.SetText(c.optionText);
    option.SetRes(c.optionRes);
    question.AppendOption(option);
    EXPECT_EQ(question.IsCompleted(), c.completed);
}

// Most rows change one part of the complete first row. A missing image counts only while the image
// is enabled, type 1 passes without text, and type 2 fails without a resource even though it has
// text. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Questions, CompletionTest,
    testing::Values(
        CompletionCase { "Complete", "Q", "0", false, "", 0, "yes", "", true },
        CompletionCase { "NoContent", "", "0", false, "", 0, "yes", "", false },
        CompletionCase { "NoAnswer", "Q", "", false, "", 0, "yes", "", false },
        CompletionCase { "EnabledImageMissing", "Q", "0", true, "", 0, "yes", "", false },
        CompletionCase { "DisabledImageMissing", "Q", "0", false, "", 0, "y", "", true },
        CompletionCase { "EmptyTextOption", "Q", "0", false, "", 0, "", "", false },
        CompletionCase { "AudioWithoutText", "Q", "0", false, "", 1, "", "a", true },
        CompletionCase { "ImageWithoutRes", "Q", "0", false, "", 2, "x", "", false },
        CompletionCase { "OtherType", "Q", "0", false, "", 7, "", "", true }),
    [](const testing::TestParamInfo<CompletionCase> &info) { return info.param.name; });

TEST(ElementChoiceExercise, ResourcesOfContentAndMediaOptions)
{
    ElementChoiceExercise question(1, nullptr);
    question.SetContentAudioRes("voice");
    question.SetContentImageRes("picture");
    EXPECT_TRUE(question.HasContentAudio());
    // Having an audio resource and using it are separate: it counts as used once the audio is
    // enabled. The picture is never enabled, so it stays out.
    EXPECT_FALSE(question.IsResourceUsed("voice"));
    question.SetContentAudioResEnabled(true);
    EXPECT_TRUE(question.IsResourceUsed("voice"));
    EXPECT_FALSE(question.IsResourceUsed("picture"));

    ChoiceOption audio(1, "");
    audio.SetRes("option-sound");
    question.AppendOption(audio);
    // This option has no resource set, yet media options are collected regardless, which puts the
    // empty entry into the expected set. The type 0 option below is skipped although it has a
    // resource.
    question.AppendOption(ChoiceOption(2, ""));
    ChoiceOption text(0, "");
    text.SetRes("ignored");
    question.AppendOption(text);
    EXPECT_TRUE(question.IsResourceUsed("option-sound"));
    EXPECT_FALSE(question.IsResourceUsed("ignored"));
    std::set<std::string> resources;
    question.GetResourceList(resources);
    EXPECT_EQ(resources, (std::set<std::string> { "", "option-sound", "voice" }));
}

TEST(ElementChoiceExercise, CloneKeepsOptionsButNotTheChoice)
{
    ElementChoiceExercise question(8, nullptr);
    question.SetOptionCount(0, 2);
    question.SetChoicedId("1");
    question.SetAnswer("1");
    question.SetSolution("because");
    // Null is accepted and clears the solution set on the line before, so the clone sees an empty
    // one.
    question.SetSolution(nullptr);
    const std::unique_ptr<ElementChoiceExercise> clone(
        static_cast<ElementChoiceExercise *>(question.Clone()));
    EXPECT_EQ(clone->id, 8);
    EXPECT_EQ(Ids(*clone), (std::vector<std::string> { "0", "1" }));
    EXPECT_NE(clone->GetOptionAt(0), question.GetOptionAt(0));
    // The user's choice is left behind, while the correct answer is copied with the options.
    EXPECT_TRUE(clone->GetChoicedId().empty());
    EXPECT_EQ(clone->GetAnswer(), "1");
    EXPECT_EQ(clone->GetSolution(), "");
}

TEST(ElementChoiceExercise, AnswerAsTheIndexOfTheRightOption)
{
    ElementChoiceExercise question(1, nullptr);
    question.AppendOption(ChoiceOption(0, "a"));
    question.AppendOption(ChoiceOption(0, "b"));
    EXPECT_EQ(question.GetAnswerIndex(), -1);
    question.SetAnswer("b");
    EXPECT_EQ(question.GetAnswerIndex(), 1);
    question.SetAnswerIndex(0);
    EXPECT_EQ(question.GetAnswer(), "a");
    // Index 2 matches neither option, so the stored answer is cleared instead of keeping the
    // earlier a.
    question.SetAnswerIndex(2);
    EXPECT_EQ(question.GetAnswer(), "");
    // An answer that names no option is stored as it is, but has no index.
    question.SetAnswer("z");
    EXPECT_EQ(question.GetAnswerIndex(), -1);
}

TEST(ElementBlankFillingExercise, NeverCompletedAndClonesItsKind)
{
    ElementBlankFillingExercise blank(1, nullptr);
    blank.SetContent("Q");
    blank.SetAnswer("A");
    // Content and answer are both filled, and the result is still false, unlike for a choice
    // question.
    EXPECT_FALSE(blank.IsCompleted());
    const std::unique_ptr<Element> clone(blank.Clone());
    EXPECT_EQ(clone->GetTypeName(), "blankFilling");
    // The type name alone could come from a plain Element, so the cast checks that the clone is of
    // the derived class.
    EXPECT_NE(dynamic_cast<ElementBlankFillingExercise *>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<ElementExercise &>(*clone).GetContent(), "Q");
}

} // namespace

/*
 * Covers two controls, one that offers a text to be spoken with optional pronunciations, and one
 * that owns two separate element groups. For the first, the current text decides which
 * pronunciation is accepted, whether one has to be fetched and which resources count. For the
 * second, the tests check that both groups stay outside the control's children, yet are cloned and
 * searched for resources with it.
 */
#include "model/effect.h"
#include "model/elementgroup.h"
#include "model/elementoralcontrol.h"
#include "model/elementsummarycontrol.h"
#include "model/propertyoral.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kiv;

namespace {

TEST(ElementOralControl, NewControlDefaults)
{
    const ElementOralControl oral(1, nullptr);
    EXPECT_TRUE(oral.GetShowReference());
    EXPECT_FALSE(oral.GetShowPronunciation());
    EXPECT_FALSE(oral.IsCustomPronunciation());
    // A new control counts as using a reference although none has been set; the first
    // SetReferenceText turns that off.
    EXPECT_TRUE(oral.IsReferenceUseRef());
    EXPECT_TRUE(oral.IsAutoShowResult());
    EXPECT_EQ(oral.GetOralText(), "");
    EXPECT_FALSE(oral.NeedRequestPronunciationRes());
}

TEST(ElementOralControl, OralTextFollowsTheReference)
{
    ElementOralControl oral(1, nullptr);
    oral.SetReferenceText("abc");
    EXPECT_EQ(oral.GetOralText(), "abc");
    EXPECT_FALSE(oral.IsReferenceUseRef());
    // The referenced text takes over as the oral text, while the typed text is kept and still
    // returned by GetText.
    oral.SetReferenceRef(7, "xyz", true);
    EXPECT_EQ(oral.GetOralText(), "xyz");
    EXPECT_EQ(oral.GetText(), "abc");
    EXPECT_EQ(oral.GetReferenceRef(), 7);
    oral.SetReferenceText("again");
    // Typing a text drops the reference: its id returns to 0 and the typed text becomes the oral
    // text again.
    EXPECT_EQ(oral.GetReferenceRef(), 0);
    EXPECT_EQ(oral.GetOralText(), "again");
}

TEST(ElementOralControl, PronunciationsApplyOnlyToTheOralText)
{
    ElementOralControl oral(1, nullptr);
    oral.SetReferenceText("hello");
    oral.SetCustomPronunciationRes("hello", "mine", "me.mp3");
    ASSERT_TRUE(oral.IsCustomPronunciation());
    // A pronunciation names the text it was made for. One for a text other than the current one is
    // discarded, so a late result cannot replace a valid choice.
    oral.SetSystemPronunciationRes("other", "system");
    EXPECT_TRUE(oral.IsCustomPronunciation());
    EXPECT_EQ(oral.GetSystemPronunciationRes(), "");
    oral.SetSystemPronunciationRes("hello", "system");
    // Accepting a system pronunciation makes it the active one but keeps the custom resource and
    // its file name.
    EXPECT_FALSE(oral.IsCustomPronunciation());
    EXPECT_EQ(oral.GetSystemPronunciationRes(), "system");
    EXPECT_EQ(oral.GetCustomPronunciationRes(), "mine");
    EXPECT_EQ(oral.GetCustomPronunciationFileName(), "me.mp3");
    oral.SetCustomPronunciationRes("bye", "later", "later.mp3");
    // The text bye is not the oral text, so the earlier custom resource survives.
    EXPECT_EQ(oral.GetCustomPronunciationRes(), "mine");
}

// Fetching is needed while pronunciation is shown and none fits the current text. Either kind,
// system or custom, satisfies it.
TEST(ElementOralControl, WhenAPronunciationMustBeFetched)
{
    ElementOralControl oral(1, nullptr);
    oral.SetReferenceText("hello");
    EXPECT_FALSE(oral.NeedRequestPronunciationRes());
    oral.SetShowPronunciation(true);
    EXPECT_TRUE(oral.NeedRequestPronunciationRes());
    oral.SetSystemPronunciationRes("hello", "system");
    EXPECT_FALSE(oral.NeedRequestPronunciationRes());
    // The new text makes the stored system pronunciation outdated, so the need to fetch returns.
    oral.SetReferenceRef(3, "changed", true);
    EXPECT_TRUE(oral.NeedRequestPronunciationRes());
    oral.SetCustomPronunciationRes("changed", "mine", "f");
    EXPECT_FALSE(oral.NeedRequestPronunciationRes());
}

TEST(ElementOralControl, PronunciationResourcesCountOnlyWhileOffered)
{
    ElementOralControl oral(1, nullptr);
    oral.SetReferenceText("hi");
    oral.SetSystemPronunciationRes("hi", "system");
    // Set after the system one, so the custom pronunciation is the active one from here on.
    oral.SetCustomPronunciationRes("hi", "custom", "c.mp3");
    std::set<std::string> hidden;
    oral.GetResourceList(hidden);
    // Both pronunciations are stored, but neither counts as a resource until pronunciation is
    // shown.
    EXPECT_TRUE(hidden.empty());
    EXPECT_FALSE(oral.IsResourceUsed("system"));

    oral.SetShowPronunciation(true);
    std::set<std::string> shown;
    oral.GetResourceList(shown);
    // The list names only the active pronunciation, while IsResourceUsed below answers for both.
    // Code that decides what may be dropped must not treat the two as equivalent.
    EXPECT_EQ(shown, std::set<std::string> { "custom" });
    EXPECT_TRUE(oral.IsResourceUsed("system"));
    EXPECT_TRUE(oral.IsResourceUsed("custom"));

    const std::unique_ptr<ElementOralControl> clone(
        static_cast<ElementOralControl *>(oral.Clone()));
    EXPECT_EQ(clone->GetOralText(), "hi");
    EXPECT_EQ(clone->GetCustomPronunciationRes(), "custom");
    EXPECT_TRUE(clone->IsCustomPronunciation());
}

TEST(ElementSummaryControl, GroupsBelongToTheControlAlone)
{
    ElementSummaryControl summary(1, nullptr);
    EXPECT_TRUE(summary.IsAccuracyVisible());
    ASSERT_NE(summary.GetUnlearnedGroup(), nullptr);
    EXPECT_EQ(summary.GetUnlearnedGroup()->id, 2);
    EXPECT_EQ(summary.GetLearnedGroup()->id, 1);
    // The groups have no parent and are missing from the child count, so a walk over the control's
    // children does not reach them.
    EXPECT_EQ(summary.GetLearnedGroup()->GetParent(), nullptr);
    EXPECT_EQ(summary.GetChildCount(), 0);

    // Passing the parent to the constructor attaches the new group; no separate append call
    // follows.
    new ElementGroup(30, summary.GetLearnedGroup());
    summary.SetAccuracyVisible(false);
    const std::unique_ptr<ElementSummaryControl> clone(
        static_cast<ElementSummaryControl *>(summary.Clone()));
    EXPECT_FALSE(clone->IsAccuracyVisible());
    EXPECT_EQ(clone->GetUnlearnedGroup()->id, 2);
    // The clone has groups of its own, down to the nested group 30, which keeps its id but is a
    // different object.
    EXPECT_NE(clone->GetLearnedGroup(), summary.GetLearnedGroup());
    ASSERT_EQ(clone->GetLearnedGroup()->GetChildCount(), 1);
    EXPECT_EQ(clone->GetLearnedGroup()->GetChildAt(0)->id, 30);
    EXPECT_NE(clone->GetLearnedGroup()->GetChildAt(0), summary.GetLearnedGroup()->GetChildAt(0));
}

TEST(ElementSummaryControl, ResourcesOfBothGroups)
{
    ElementSummaryControl summary(1, nullptr);
    auto *unlearned = new ElementGroup(5, summary.GetUnlearnedGroup());
    // The effect sits on a nested group, so finding it takes a search below the top level of the
    // unlearned group.
    unlearned->GetEffectList().Append()->res = "try-again";
    auto *learned = new ElementGroup(6, summary.GetLearnedGroup());
    learned->GetEffectList().Append()->res = "well-done";
    EXPECT_TRUE(summary.IsResourceUsed("try-again"));
    EXPECT_TRUE(summary.IsResourceUsed("well-done"));
    std::set<std::string> resources;
    summary.GetResourceList(resources);
    EXPECT_EQ(resources, (std::set<std::string> { "try-again", "well-done" }));
}

} // namespace

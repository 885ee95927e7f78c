/*
 * Exercises elements, element lists and states through small object trees, with the weight on who
 * owns what and when an object is freed. Elements attach to a parent on construction, move between
 * parents or lists, and are cloned together with the states and children below them. ProbeElement
 * keeps a count of its live instances, so leaks and missed deletions show up as a difference from
 * a baseline read earlier in the same test. Ids decide identity in a list, which is why several
 * tests give two objects the same id on purpose. The parameterised tests pair a small input tree
 * with the value expected from a search or from index repair.
 */
#include "probeelement.h"

#include "model/effect.h"
#include "model/elementgroup.h"
#include "model/elementlist.h"
#include "model/elementtext.h"
#include "model/propertylayout.h"
#include "model/propertytext.h"
#include "model/soundeffectaction.h"
#include "model/state.h"
#include "model/statelist.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kiv;

namespace {

// Flattens the index values in drawing order of the lists: a top-level element first, then its
// direct children, then the next top-level element. It goes one level down, so grandchildren are
// not reported. Top-level indexes 0 and 0 with children 0 and 3 under the first give 0, 0, 3, 0.
std::vector<int> Indexes(const ElementList &list)
{
    std::vector<int> indexes;
    for (int i = 0; i < list.GetElementCount(); ++i) {
        const Element *element = list.GetElementAt(i);
        indexes.push_back(element->index);
        for (int c = 0; c < element->GetChildCount(); ++c)
            indexes.push_back(element->GetChildAt(c)->index);
    }
    return indexes;
}

TEST(Element, IdsAreDrawnForZeroAndKeptOtherwise)
{
    // Drawing an id here fixes the counter, so the next draw must return before + 1. Nothing else
    // may draw an id between this line and the construction of the element.
    const int before = Utility::GenUniqueId();
    const Element drawn("probe", 0, nullptr);
    EXPECT_EQ(drawn.id, before + 1);
    // The trigger list must receive the id that was drawn, not the 0 passed to the constructor.
    EXPECT_EQ(drawn.GetTriggerList().GetOwnerId(), drawn.id);
    const Element given("probe", 42, nullptr);
    EXPECT_EQ(given.id, 42);
    EXPECT_EQ(given.GetType(), Object::ObjectType::Element);
    EXPECT_TRUE(given.visible);
    // A plain element starts with its layout as the sole property, and both accessors must return
    // that same object.
    EXPECT_EQ(given.GetPropertyList().GetCount(), 1);
    EXPECT_EQ(given.GetPropertyByType(PropertyType::Layout), given.GetLayout());
    EXPECT_TRUE(given.IsReady());
}

TEST(Element, ParentOwnsItsChildrenUntilTheyLeave)
{
    // The count is compared with a baseline rather than with zero, so the check does not depend on
    // probes alive elsewhere.
    const int alive = ProbeElement::Alive();
    {
        Element parent("group", 1, nullptr);
        new ProbeElement(2, &parent);
        // Passing a parent to the constructor attaches the child at the end, here at index 1
        // behind element 2.
        auto *child = new ProbeElement(3, &parent);
        ASSERT_EQ(parent.GetChildCount(), 2);
        EXPECT_EQ(parent.GetChildAt(1), child);
        EXPECT_EQ(child->GetParent(), &parent);
        // Deleting a child must also unlink it. Otherwise the parent would keep a dangling pointer
        // and delete it again at the end of this scope.
        delete child;
        EXPECT_EQ(parent.GetChildCount(), 1);
        EXPECT_EQ(parent.GetChildById(3), nullptr);
    }
    // Element 2 was never deleted by hand, so the count is back at the baseline only if the
    // parent's destructor freed it.
    EXPECT_EQ(ProbeElement::Alive(), alive);
}

TEST(Element, AppendChildMovesKeepsOrRefuses)
{
    Element first("group", 1, nullptr);
    Element second("group", 2, nullptr);
    auto *a = new ProbeElement(10, &first);
    auto *b = new ProbeElement(11, &first);

    // Appending a child of another element moves it: first drops from two children to one, and the
    // parent pointer follows.
    EXPECT_TRUE(second.AppendChild(a));
    EXPECT_EQ(first.GetChildCount(), 1);
    EXPECT_EQ(a->GetParent(), &second);
    // Appending an element to its present parent succeeds and leaves it in place, without a second
    // entry.
    EXPECT_TRUE(first.AppendChild(b));
    EXPECT_EQ(first.GetChildAt(0), b);
    EXPECT_FALSE(first.AppendChild(nullptr));

    // An element never owns itself or an ancestor.
    EXPECT_FALSE(a->AppendChild(a));
    // At this point second is the parent of a, so accepting the call would close a cycle in which
    // each owns the other.
    EXPECT_FALSE(a->AppendChild(&second));
    EXPECT_EQ(second.GetParent(), nullptr);

    // Removal gives ownership back to the caller, hence the explicit delete at the end. A second
    // removal reports false because the element is no longer a child.
    EXPECT_TRUE(second.RemoveChild(a));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_FALSE(second.RemoveChild(a));
    EXPECT_FALSE(second.IsChild(a));
    delete a;
}

TEST(Element, CloneIsDeepAndKeepsIds)
{
    Element source("group", 7, nullptr);
    source.index = 4;
    source.name = "box";
    source.defaultStateName = "open";
    source.dragEnabled = true;
    source.stateMain = true;
    source.GetLayout()->width = 300;
    // The source gets a property beyond its layout so that the test can show what a plain
    // element's clone leaves behind: the clone is expected to hold one property, its own layout.
    source.AppendProperty(new PropertyText);
    source.GetEffectList().Append(new Effect(70));
    source.GetStateList().AppendById(80)->addElement(new ProbeElement(81));
    source.GetTriggerList().Append(Trigger());
    new ProbeElement(8, &source);

    const std::unique_ptr<Element> clone(source.Clone());
    // Ids are copied, not drawn again, throughout the tree. A clone therefore cannot join a list
    // that already holds its source, since a list takes an id once.
    EXPECT_EQ(clone->id, 7);
    EXPECT_EQ(clone->GetParent(), nullptr);
    EXPECT_EQ(clone->GetTypeName(), "group");
    EXPECT_EQ(clone->name, "box");
    EXPECT_EQ(clone->index, 4);
    EXPECT_EQ(clone->defaultStateName, "open");
    EXPECT_TRUE(clone->dragEnabled && clone->stateMain);
    EXPECT_EQ(clone->GetPropertyList().GetCount(), 1);
    EXPECT_NE(clone->GetLayout(), source.GetLayout());
    EXPECT_EQ(clone->GetLayout()->width, 300);
    EXPECT_EQ(clone->GetEffectList().GetById(70)->id, 70);
    ASSERT_NE(clone->GetState(80), nullptr);
    EXPECT_NE(clone->GetState(80), source.GetState(80));
    EXPECT_EQ(clone->GetState(80)->GetElementList().GetElementAt(0)->id, 81);
    EXPECT_EQ(clone->GetTriggerList().GetCount(), 1);
    ASSERT_EQ(clone->GetChildCount(), 1);
    EXPECT_EQ(clone->GetChildAt(0)->id, 8);
    EXPECT_NE(clone->GetChildAt(0), source.GetChildAt(0));
    // The cloned child must point at the clone. A parent pointer still aimed at the source would
    // break unlinking when the child is deleted.
    EXPECT_EQ(clone->GetChildAt(0)->GetParent(), clone.get());
}

TEST(Element, ResourcesOfTriggersEffectsStatesAndChildren)
{
    Element element("group", 1, nullptr);
    // The four resource names sit in different places: a trigger's case action, the element's own
    // effect, an element inside a state, and a child. A lookup that skips one of these branches
    // fails for that name, which the loop below prints.
    auto *sound = new SoundEffectAction;
    sound->res = "ding";
    Trigger trigger;
    trigger.AppendCase("c")->AppendAction(sound);
    element.GetTriggerList().Append(trigger);
    element.GetEffectList().Append()->res = "spark";
    auto *stateElement = new Element("group", 2, nullptr);
    stateElement->GetEffectList().Append()->res = "state";
    element.GetStateList().AppendByName("s")->addElement(stateElement);
    auto *child = new Element("group", 3, &element);
    child->GetEffectList().Append()->res = "child";

    for (const char *used : { "ding", "spark", "state", "child" })
        EXPECT_TRUE(element.IsResourceUsed(used)) << used;
    EXPECT_FALSE(element.IsResourceUsed("nothing"));
    std::set<std::string> resources;
    element.GetResourceList(resources);
    // The set sorts its entries, so the expected order is alphabetical and says nothing about the
    // order of the traversal.
    EXPECT_EQ(resources, (std::set<std::string> { "child", "ding", "spark", "state" }));
}

TEST(ElementList, AppendOfATakenIdLeavesTheElementWithTheCaller)
{
    ElementList list;
    auto *listed = new ProbeElement(5);
    EXPECT_TRUE(list.AppendElement(listed));
    EXPECT_FALSE(list.AppendElement(nullptr));

    auto *twin = new ProbeElement(5);
    // Contains compares ids, not pointers: twin was never added, yet it counts as contained
    // because listed has id 5 too.
    EXPECT_TRUE(list.Contains(twin));
    // The result is true for a taken id as well, so it does not tell the caller whether ownership
    // moved. The unchanged count and the first entry show that the list still holds the earlier
    // element.
    EXPECT_TRUE(list.AppendElement(twin));
    EXPECT_EQ(list.GetElementCount(), 1);
    EXPECT_EQ(list.GetElementAt(0), listed);
    // The list refused it, so it is still the caller's to delete.
    const int alive = ProbeElement::Alive();
    delete twin;
    EXPECT_EQ(ProbeElement::Alive(), alive - 1);
    EXPECT_FALSE(list.Contains(nullptr));
}

TEST(ElementList, RemoveHandsTheElementBack)
{
    ElementList list;
    auto *element = new ProbeElement(5);
    list.AppendElement(element);
    // The stranger lives on the stack, so the list must refuse it without deleting it.
    ProbeElement stranger(6);
    EXPECT_FALSE(list.RemoveElement(&stranger));
    // Taking unlinks the element but leaves it alive, so its id can still be read and the test has
    // to delete it.
    EXPECT_TRUE(list.TakeElement(element));
    EXPECT_EQ(list.GetElementCount(), 0);
    EXPECT_EQ(element->id, 5);
    delete element;
}

TEST(ElementList, CopyClonesOnceAndDropsClonesOfTakenIds)
{
    const int alive = ProbeElement::Alive();
    {
        ElementList source;
        source.AppendElement(new ProbeElement(1));
        auto *renamed = new ProbeElement(2);
        source.AppendElement(renamed);
        // Changing the id after the append bypasses the duplicate check and leaves two listed
        // elements with id 1.
        renamed->id = 1;
        const ElementList copy(source);
        ASSERT_EQ(copy.GetElementCount(), 1);
        EXPECT_NE(copy.GetElementAt(0), source.GetElementAt(0));
        // Two originals plus one clone make three. The clone of the second element meets a taken
        // id and must be deleted by the copy; a leaked one would make four.
        EXPECT_EQ(ProbeElement::Alive(), alive + 3);
    }
    EXPECT_EQ(ProbeElement::Alive(), alive);
}

struct SearchCase
{
    // An expected value of 0 stands for a null result, which works because no element in the tree
    // has id 0.
    int id;
    bool searchChildren;
    int found;
};

class ElementSearchTest : public testing::TestWithParam<SearchCase>
{
};

TEST_P(ElementSearchTest, FindsTopLevelAndDirectChildren)
{
    ElementList list;
    auto *a = new Element("group", 1, nullptr);
    auto *child = new Element("group", 2, a);
    // Element 3 is a grandchild of the list's top level. The search reaches direct children at
    // most, so id 3 is not found even with searchChildren set, while id 2 is.
    new Element("group", 3, child);
    list.AppendElement(a);
    list.AppendElement(new Element("group", 4, nullptr));
    const Element *found = list.GetElementById(GetParam().id, GetParam().searchChildren);
    EXPECT_EQ(found ? found->id : 0, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Ids, ElementSearchTest,
                         testing::Values(SearchCase { 1, false, 1 }, SearchCase { 4, false, 4 },
                                         SearchCase { 2, false, 0 }, SearchCase { 2, true, 2 },
                                         SearchCase { 3, true, 0 }, SearchCase { 9, true, 0 }));

struct ZCase
{
    const char *name;
    int a;
    std::vector<int> children;
    int b;
    bool same;
    // Expected indexes after the repair, in the order that Indexes produces.
    std::vector<int> repaired;
};

class ZValueTest : public testing::TestWithParam<ZCase>
{
};

TEST_P(ZValueTest, RepairsOnlyWhenAllIndexesAreEqual)
{
    ElementList list;
    auto *a = new Element("group", 1, nullptr);
    a->index = GetParam().a;
    for (std::size_t i = 0; i < GetParam().children.size(); ++i)
        (new Element("group", 10 + static_cast<int>(i), a))->index = GetParam().children[i];
    auto *b = new Element("group", 2, nullptr);
    b->index = GetParam().b;
    list.AppendElement(a);
    list.AppendElement(b);
    EXPECT_EQ(list.AreZValuesSame(), GetParam().same);
    // When the indexes are all equal, the repair numbers from 0 in traversal order: a gets 0, its
    // two children 1 and 2, and b 3. Two elements at 5 become 0 and 1, so the old value is not a
    // starting point. One differing index, even a child's, leaves the whole list untouched.
    list.RepairZValues();
    EXPECT_EQ(Indexes(list), GetParam().repaired);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ZValueTest,
    testing::Values(ZCase { "AllZero", 0, { 0, 0 }, 0, true, { 0, 1, 2, 3 } },
                    ZCase { "AllFive", 5, {}, 5, true, { 0, 1 } },
                    ZCase { "Differing", 0, {}, 5, false, { 0, 5 } },
                    ZCase { "ChildDiffers", 0, { 0, 3 }, 0, false, { 0, 0, 3, 0 } }),
    [](const testing::TestParamInfo<ZCase> &info) { return info.param.name; });

TEST(ElementList, EmptyListZValues)
{
    ElementList list;
    // With no elements there is nothing that differs, so the answer is true and the repair that
    // follows has to cope with an empty list.
    EXPECT_TRUE(list.AreZValuesSame());
    list.RepairZValues();
    EXPECT_EQ(list.GetElementCount(), 0);
    EXPECT_EQ(list.GetMainElement(), nullptr);
}

TEST(ElementList, KindsAndMainElement)
{
    ElementList list;
    auto *group = new Element("group", 1, nullptr);
    // This exercise sits inside a group, and the check for exercises looks at top-level elements,
    // so it must still answer false.
    new Element("choiceQuestion", 2, group);
    list.AppendElement(group);
    EXPECT_FALSE(list.ContainsExerciseWidget());
    EXPECT_TRUE(list.ContainsElement("group"));
    EXPECT_FALSE(list.ContainsElement("Group"));
    // A plain Element with this type name is enough to count as an exercise: the type name
    // decides, not the C++ class.
    auto *blank = new Element("blankFilling", 3, nullptr);
    blank->stateMain = true;
    list.AppendElement(blank);
    EXPECT_TRUE(list.ContainsExerciseWidget());
    EXPECT_EQ(list.GetMainElement(), blank);
}

// Gives the two content variants different strings so a test can tell which was collected. Without
// a parent the returned element belongs to whoever receives it, such as a state.
ElementText *Text(int id, const char *content, Element *parent = nullptr)
{
    auto *text = new ElementText(id, parent);
    text->content = content;
    text->playerContent = std::string("player ") + content;
    return text;
}

TEST(Element, HtmlListOfTextsGroupsAndNamedStates)
{
    ElementGroup group(1, nullptr);
    Text(2, "a", &group);
    Text(3, "b", &group);
    std::vector<std::string> texts;
    group.GetHtmlList(texts, false);
    EXPECT_EQ(texts, (std::vector<std::string> { "a", "b" }));
    texts.clear();
    group.GetHtmlList(texts, true);
    EXPECT_EQ(texts, (std::vector<std::string> { "player a", "player b" }));

    ElementText withStates(4, nullptr);
    withStates.content = "own";
    withStates.GetStateList().AppendByName("open")->addElement(Text(5, "state"));
    texts.clear();
    withStates.GetHtmlList(texts, false);
    EXPECT_EQ(texts, std::vector<std::string> { "own" });
    // A state's texts are collected once defaultStateName names that state. Before this line the
    // state exists but adds nothing; afterwards its text follows the element's own.
    withStates.defaultStateName = "open";
    texts.clear();
    withStates.GetHtmlList(texts, false);
    EXPECT_EQ(texts, (std::vector<std::string> { "own", "state" }));

    // Only real text elements carry a content.
    Element impostor("text", 6, nullptr);
    texts.clear();
    impostor.GetHtmlList(texts, false);
    EXPECT_TRUE(texts.empty());
}

TEST(States, CreatedByNameOrIdOnce)
{
    StateList states;
    State *open = states.AppendByName("open");
    // Asking for a name or id that exists returns the same state instead of adding another, so the
    // count stays at 1.
    EXPECT_EQ(states.AppendByName("open"), open);
    EXPECT_EQ(states.GetCount(), 1);
    State *seven = states.AppendById(7);
    EXPECT_EQ(seven->id, 7);
    EXPECT_TRUE(seven->name.empty());
    EXPECT_EQ(states.AppendById(7), seven);
    State *drawn = states.AppendById(0);
    EXPECT_NE(drawn->id, 0);
    // Creating state 7 with a given id drew nothing from the counter, so the state made for id 0
    // comes directly after open.
    EXPECT_EQ(drawn->id, open->id + 1);
    EXPECT_EQ(State::GetNewId(), drawn->id + 1);
    EXPECT_TRUE(states.Contains("open"));
    EXPECT_TRUE(states.Contains(""));
    EXPECT_FALSE(states.Contains("closed"));
    EXPECT_EQ(states.GetState(7), seven);
    EXPECT_EQ(states.GetState("nothing"), nullptr);
}

TEST(States, RemovalAndOwnership)
{
    StateList states;
    states.AppendById(7);
    // Overwriting the id leaves two states numbered 7, which an append by id would not have
    // produced.
    states.AppendByName("a")->id = 7;
    states.AppendById(8);
    auto *own = new State("own", 9);
    states.Append(own);
    // Appending the same pointer twice, or null, changes nothing. The count is 4: ids 7, 7, 8 and
    // 9.
    states.Append(own);
    states.Append(nullptr);
    EXPECT_EQ(states.GetCount(), 4);
    EXPECT_TRUE(states.Exist(own));
    states.RemoveAt(-1);
    // With four states, 4 is the first index past the end; it is ignored just like -1.
    states.RemoveAt(4);
    // Removes both states numbered 7, not just the first match, leaving 8 and 9.
    states.RemoveById(7);
    ASSERT_EQ(states.GetCount(), 2);
    EXPECT_EQ(states.GetAt(0)->id, 8);
    states.Clear();
    EXPECT_EQ(states.GetCount(), 0);
}

TEST(States, CopiesHoldTheirOwnElements)
{
    StateList source;
    State *state = source.AppendById(5);
    EXPECT_TRUE(state->addElement(new ProbeElement(1)));
    EXPECT_TRUE(state->addElement(new ProbeElement(2)));
    const StateList copy(source);
    ASSERT_EQ(copy.GetCount(), 1);
    const State *copied = copy.GetAt(0);
    EXPECT_EQ(copied->id, 5);
    ASSERT_EQ(copied->GetElementList().GetElementCount(), 2);
    EXPECT_NE(copied->GetElementList().GetElementAt(0), state->GetElementList().GetElementAt(0));
    EXPECT_EQ(copied->GetElementList().GetElementAt(1)->id, 2);

    Element *second = state->GetElementList().GetElementAt(1);
    // Removing hands the element back to the caller, so it must be deleted here; the copy keeps
    // its own clone.
    EXPECT_TRUE(state->removeElement(second));
    delete second;
}

} // namespace

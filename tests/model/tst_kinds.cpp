/*
 * Checks the registry that turns a type name into an element, and the kinds it can create. One
 * table row per kind gives the expected class, property order and readiness, and three
 * parameterised tests run over it for creation, cloning and attachment to a parent. The remaining
 * tests add and remove factories, with ProbeFactory counting live instances to show when the
 * registry takes ownership. Elements created without a parent belong to the test; those created
 * with one belong to the parent.
 */
#include "dynamictype.h"

#include "model/elementaudio.h"
#include "model/elementblankfillingexercise.h"
#include "model/elementcheckbox.h"
#include "model/elementchoiceexercise.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactory.h"
#include "model/elementfactorymanager.h"
#include "model/elementgroup.h"
#include "model/elementinputtext.h"
#include "model/elementoralcontrol.h"
#include "model/elementpic.h"
#include "model/elementradiobutton.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtable.h"
#include "model/elementtext.h"
#include "model/elementvideo.h"
#include "model/elementwhiteboard.h"
#include "model/elementwidget.h"
#include "model/linekinds.h"
#include "model/shapekinds.h"
#include "model/utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <vector>

using namespace kiv;

namespace {

using P = PropertyType;

struct KindCase
{
    const char *name;
    // Wraps the type information in a value that can be copied and compared, which std::type_info
    // itself does not allow.
    std::type_index type;
    std::vector<PropertyType> properties;
    bool ready;
};

// Takes name and class from the same Kind, so a row cannot pair one kind's name with another's
// class.
template<typename Kind> KindCase Expect(std::vector<PropertyType> properties, bool ready = true)
{
    return KindCase { Kind::kType, typeid(Kind), std::move(properties), ready };
}

const std::vector<PropertyType> kShape { P::Layout, P::Shape };
const std::vector<PropertyType> kLine { P::Layout, P::LineStyle };

// The property lists are compared as vectors, so the order in which a kind adds its properties
// matters. ElementWidget is the one row expected not to be ready straight after creation. A new
// kind needs a row here to be covered by the three parameterised tests.
std::vector<KindCase> AllKinds()
{
    return {
        Expect<ElementText>({ P::Layout, P::Text, P::Shape }),
        Expect<ElementAudio>({ P::Layout, P::Audio }),
        Expect<ElementCircle>(kShape),
        Expect<ElementCircleHint>(kShape),
        Expect<ElementLineSegment>(kLine),
        Expect<ElementLine>(kLine),
        Expect<ElementOneArrowLine>(kLine),
        Expect<ElementOneSegmentLine>(kLine),
        Expect<ElementPic>({ P::Layout, P::Picture }),
        Expect<ElementRect>(kShape),
        Expect<ElementRectHint>(kShape),
        Expect<ElementRoundRect>(kShape),
        Expect<ElementRoundRectHint>(kShape),
        Expect<ElementTable>({ P::Layout, P::Table, P::Text, P::BorderTable }),
        Expect<ElementTriangle>(kShape),
        Expect<ElementTwoArrowLine>(kLine),
        Expect<ElementTwoSegmentLine>(kLine),
        Expect<ElementVideo>({ P::Layout, P::Video }),
        Expect<ElementArc>(kLine),
        Expect<ElementOneArrowArc>(kLine),
        Expect<ElementTwoArrowArc>(kLine),
        Expect<ElementArrow>(kShape),
        Expect<ElementBidirectionalArrow>(kShape),
        Expect<ElementBracket>(kLine),
        Expect<ElementStar>(kShape),
        Expect<ElementGroup>({ P::Layout }),
        Expect<ElementDynamicPanel>({ P::Layout, P::DynamicPanel, P::BackgroundBorder }),
        Expect<ElementWhiteBoard>({ P::Layout }),
        Expect<ElementChoiceExercise>({ P::Layout }),
        Expect<ElementBlankFillingExercise>({ P::Layout }),
        Expect<ElementWidget>({ P::Layout, P::Widget }, false),
        Expect<ElementSummaryControl>({ P::Layout, P::SummaryControl }),
        Expect<ElementOralControl>({ P::Layout, P::Oral }),
        Expect<ElementInputText>({ P::Layout, P::InputText }),
        Expect<ElementRadioButton>({ P::Layout, P::RadioButton }),
        Expect<ElementCheckBox>({ P::Layout, P::CheckBox }),
    };
}

// Reduces the property list to its types, in list order, for direct comparison with a table row.
std::vector<PropertyType> PropertyTypes(const Element &element)
{
    std::vector<PropertyType> types;
    for (int i = 0; i < element.GetPropertyList().GetCount(); ++i)
        types.push_back(element.GetPropertyList().GetAt(i)->type);
    return types;
}

class ElementKindTest : public testing::TestWithParam<KindCase>
{
protected:
    // Each test gets a new registry, so factories changed in one test cannot affect another.
    ElementFactoryManager m_registry;
};

TEST_P(ElementKindTest, RegistryCreatesTheKindWithItsProperties)
{
    const std::unique_ptr<Element> element(m_registry.CreateElement(GetParam().name, 57, nullptr));
    ASSERT_NE(element, nullptr);
    // Compares the runtime class, which catches a factory that returns a plain Element with the
    // right type name.
    EXPECT_EQ(std::type_index(DynamicType(element.get())), GetParam().type);
    EXPECT_EQ(element->GetTypeName(), GetParam().name);
    EXPECT_EQ(element->id, 57);
    EXPECT_EQ(PropertyTypes(*element), GetParam().properties);
    EXPECT_EQ(element->IsReady(), GetParam().ready);
}

TEST_P(ElementKindTest, CloneIsOfTheSameKindWithTheSameId)
{
    // Id 0 makes the source draw an id, so the comparison below fails if the clone draws another
    // instead of copying it.
    const std::unique_ptr<Element> element(m_registry.CreateElement(GetParam().name, 0, nullptr));
    element->name = "source";
    const std::unique_ptr<Element> clone(element->Clone());
    EXPECT_EQ(std::type_index(DynamicType(clone.get())), GetParam().type);
    EXPECT_EQ(clone->id, element->id);
    EXPECT_EQ(clone->name, "source");
    // Same types in the same order, but separate objects: the loop below rejects a property shared
    // by source and clone.
    EXPECT_EQ(PropertyTypes(*clone), GetParam().properties);
    for (int i = 0; i < clone->GetPropertyList().GetCount(); ++i)
        EXPECT_NE(clone->GetPropertyList().GetAt(i), element->GetPropertyList().GetAt(i));
}

TEST_P(ElementKindTest, CreatedWithAParentBecomesItsLastChild)
{
    ElementGroup parent(1, nullptr);
    // Held as a raw pointer because the parent owns the new element and frees it at the end of the
    // test.
    Element *element = m_registry.CreateElement(GetParam().name, 0, &parent);
    ASSERT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetChildAt(0), element);
    EXPECT_EQ(element->GetParent(), &parent);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElementKindTest, testing::ValuesIn(AllKinds()),
                         [](const testing::TestParamInfo<KindCase> &info) {
                             // The kind's name becomes the test name suffix, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(ElementFactoryManager, OnlyExactRegisteredNamesCreate)
{
    const ElementFactoryManager registry;
    for (const char *name : { "exercise", "paint", "lineBase", "Image", "", "unknown" })
        EXPECT_EQ(registry.CreateElement(name, 0, nullptr), nullptr) << name;
    // A null name gives no element, just like an unknown one.
    EXPECT_EQ(registry.CreateElement(nullptr, 0, nullptr), nullptr);

    const int before = Utility::GenUniqueId();
    const std::unique_ptr<Element> image(registry.CreateElement("image", 0, nullptr));
    // Creation by name draws exactly one id, so the element gets the one directly after before.
    EXPECT_EQ(image->id, before + 1);
}

// A factory that counts its live instances and makes plain elements.
class ProbeFactory : public ElementFactory
{
public:
    explicit ProbeFactory(const char *name)
        : m_name(name)
    {
        ++s_alive;
    }
    ~ProbeFactory() override { --s_alive; }
    const char *GetTypeName() const override { return m_name; }
    Element *Create(int id, Element *parent) const override
    {
        return new Element(m_name, id, parent);
    }

    // Shared by all instances. Tests compare it with a value read at their start rather than with
    // zero.
    static inline int s_alive = 0;

private:
    // The pointer is stored, not the text, so the name must outlive the factory. The string
    // literals passed here do.
    const char *m_name;
};

TEST(ElementFactoryManager, RegisteringKeepsTheFirstFactoryOfAName)
{
    const int alive = ProbeFactory::s_alive;
    {
        ElementFactoryManager registry;
        // The name is already registered, so the registry must neither replace its factory nor
        // take this one over. Being on the stack, it must not be deleted by the registry.
        ProbeFactory duplicate("text");
        registry.RegisterFactory(&duplicate);
        const std::unique_ptr<Element> text(registry.CreateElement("text", 0, nullptr));
        EXPECT_NE(dynamic_cast<ElementText *>(text.get()), nullptr);

        // A new name is accepted together with ownership of the factory, so the test does not
        // delete it.
        registry.RegisterFactory(new ProbeFactory("custom"));
        registry.RegisterFactory(nullptr);
        const std::unique_ptr<Element> custom(registry.CreateElement("custom", 3, nullptr));
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->GetTypeName(), "custom");
        // Two are alive: the refused duplicate and the registered custom factory.
        EXPECT_EQ(ProbeFactory::s_alive, alive + 2);
    }
    // The duplicate went with the scope, so reaching the baseline shows that the registry's
    // destructor freed the custom factory.
    EXPECT_EQ(ProbeFactory::s_alive, alive);
}

TEST(ElementFactoryManager, DeregisteringRemovesTheName)
{
    const int alive = ProbeFactory::s_alive;
    ElementFactoryManager registry;
    ProbeFactory absent("absent");
    // The name is not registered, so the factory passed in is left alone. It is on the stack and
    // still counted in the next check, where it is the + 1.
    registry.DeRegisterFactory(&absent);
    registry.DeRegisterFactory(nullptr);
    EXPECT_EQ(ProbeFactory::s_alive, alive + 1);

    auto *custom = new ProbeFactory("custom");
    registry.RegisterFactory(custom);
    // The passed factory and the registered one are the same object here, so it must be deleted
    // once.
    registry.DeRegisterFactory(custom);
    EXPECT_EQ(ProbeFactory::s_alive, alive + 1);
    EXPECT_EQ(registry.CreateElement("custom", 0, nullptr), nullptr);

    registry.RegisterFactory(new ProbeFactory("twice"));
    // Matching goes by name, not by pointer. This second object removes the first, and both are
    // freed, which brings the count back to absent alone.
    registry.DeRegisterFactory(new ProbeFactory("twice"));
    EXPECT_EQ(ProbeFactory::s_alive, alive + 1);
    EXPECT_EQ(registry.CreateElement("twice", 0, nullptr), nullptr);

    // A built-in kind can be removed in the same way, by any factory that reports its name.
    registry.DeRegisterFactory(new ProbeFactory("star"));
    EXPECT_EQ(registry.CreateElement("star", 0, nullptr), nullptr);
    // The element has no parent, so DestroyElement is what frees it; null is accepted as well.
    registry.DestroyElement(registry.CreateElement("rect", 0, nullptr));
    registry.DestroyElement(nullptr);
}

} // namespace

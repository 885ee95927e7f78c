/*
 * Puts one sample player document through the parser and the writer and checks what survives. One
 * test reads the sample once and checks the model that results. The other goes round reading and
 * writing three times, and CycleDifferences takes the expected changes back out of the later text
 * so that it can be compared with the earlier one as a string. A hook that depends on a model must
 * be given the one that wrote the later text.
 */
#include "xmlfixture.h"

#include "parser/playerparser.h"
#include "parser/utility.h"
#include "parser/xmlutility.h"

#include "model/courseware.h"
#include "model/effect.h"
#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/elementgroup.h"
#include "model/elementlinebase.h"
#include "model/elementpic.h"
#include "model/elementshape.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtext.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/propertylayout.h"
#include "model/state.h"
#include "model/story.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using kivparser::PlayerParser;

// Every element of the page, nested ones included, depth first.
void VisitElement(const kiv::Element &element,
                  const std::function<void(const kiv::Element &)> &visit)
{
    visit(element);
    for (int i = 0; i < element.GetChildCount(); ++i)
        VisitElement(*element.GetChildAt(i), visit);
    // Elements placed in a state sit in that state's own list, so they need a descent apart from
    // the child loop above.
    for (int i = 0; i < element.GetStateList().GetCount(); ++i) {
        const kiv::ElementList &elements = element.GetStateList().GetAt(i)->GetElementList();
        for (int j = 0; j < elements.GetElementCount(); ++j)
            VisitElement(*elements.GetElementAt(j), visit);
    }
    // A summary control keeps two further groups apart from its children and states. Both are
    // dereferenced, so both must exist before the control is visited.
    if (const auto *summary = dynamic_cast<const kiv::ElementSummaryControl *>(&element)) {
        VisitElement(*summary->GetLearnedGroup(), visit);
        VisitElement(*summary->GetUnlearnedGroup(), visit);
    }
}

// The walk starts from the page manager and not from the stories, so a page that no story holds is
// visited too. The sample has one: its stories hold 2 and 1 pages, the manager 4.
void VisitCourseware(const kiv::Courseware &courseware,
                     const std::function<void(const kiv::Element &)> &visit)
{
    const kiv::PageManager &pages = *courseware.GetPageManager();
    for (int p = 0; p < pages.GetCount(); ++p) {
        const kiv::Page &page = *pages.GetPageAt(p);
        for (int l = 0; l < page.GetLayerCount(); ++l) {
            const kiv::ElementList &elements = page.GetLayerAt(l)->GetElementList();
            for (int e = 0; e < elements.GetElementCount(); ++e)
                VisitElement(*elements.GetElementAt(e), visit);
        }
    }
}

// Returns the first match in visiting order, or null when no element has the id. The visit cannot
// be broken off, so the test on found keeps a later duplicate from replacing the first match. The
// pointer refers into the courseware and must not outlive it.
const kiv::Element *FindElement(const kiv::Courseware &courseware, int id)
{
    const kiv::Element *found = nullptr;
    VisitCourseware(courseware, [&](const kiv::Element &element) {
        if (!found && element.id == id)
            found = &element;
    });
    return found;
}

// The frame margin the writer adds for the element as the model holds it.
int FrameMargin(const kiv::Element &element)
{
    const std::string &name = element.GetTypeName();
    // Pictures are recognised by class, lines and shapes by type name. The reference casts below
    // throw std::bad_cast if name and class disagree. With thickness 3 a line gives 6 and a shape
    // 3.
    if (const auto *picture = dynamic_cast<const kiv::ElementPic *>(&element))
        return picture->GetShadow() != 0 ? 20 : 0;
    if (kivparser::Utility::IsLineType(name))
        return 2 * dynamic_cast<const kiv::ElementLineBase &>(element).GetThickness();
    if (kivparser::Utility::IsShapeType(name))
        return dynamic_cast<const kiv::ElementShape &>(element).GetThickness();
    return 0;
}

// Holds one generation of the model. The tests make a new object for each reading, so nothing is
// left over from an earlier parse. The factories are kept by reference and must outlive it.
class SampleCourseware
{
public:
    explicit SampleCourseware(kiv::ElementFactoryManager &factories)
        : m_courseware(&factories)
        , m_factories(factories)
    {
    }

    int Read(const std::string &text)
    {
        return PlayerParser::ParseCourseware(text.c_str(), m_courseware, m_factories);
    }

    std::string Write()
    {
        TiXmlDocument document;
        PlayerParser::SerializeCourseware(document, m_courseware);
        // Indent and line break must stay the same as in CycleDifferences::Undo, or equal
        // documents would print as different texts.
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        printer.SetLineBreak("\n");
        document.Accept(&printer);
        return printer.CStr();
    }

    kiv::Courseware &Model() { return m_courseware; }

private:
    // Initialised before m_factories, because members follow declaration order. The constructor
    // therefore hands it the parameter and not the member.
    kiv::Courseware m_courseware;
    kiv::ElementFactoryManager &m_factories;
};

// Walks two written texts side by side and undoes, in the later one, the changes a writing
// cycle is allowed to make; each hook checks its change before undoing it.
class CycleDifferences
{
public:
    using Hook = std::function<void(TiXmlElement &later, const TiXmlElement &earlier)>;

    void Add(Hook hook) { m_hooks.push_back(std::move(hook)); }

    // Returns the later text without the allowed changes. A difference that no hook has undone
    // stays in the result, so comparing it with the earlier text shows it.
    std::string Undo(const std::string &laterText, const std::string &earlierText)
    {
        TiXmlDocument later;
        TiXmlDocument earlier;
        later.Parse(laterText.c_str());
        earlier.Parse(earlierText.c_str());
        Walk(later.RootElement(), earlier.RootElement());
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        printer.SetLineBreak("\n");
        later.Accept(&printer);
        return printer.CStr();
    }

private:
    void Walk(TiXmlElement *later, const TiXmlElement *earlier)
    {
        if (!later || !earlier)
            return;
        // Hooks run before the children are looked up, because a hook may remove a child. Fetching
        // the first child earlier could leave a pointer to a deleted node.
        for (const Hook &hook : m_hooks)
            hook(*later, *earlier);
        TiXmlElement *child = later->FirstChildElement();
        // Children are paired by position, not by name or id. A surplus on one side is not
        // visited, but the final text comparison still shows it.
        const TiXmlElement *other = earlier->FirstChildElement();
        for (; child && other;
             child = child->NextSiblingElement(), other = other->NextSiblingElement())
            Walk(child, other);
    }

    std::vector<Hook> m_hooks;
};

class SampleTest : public testing::Test
{
protected:
    SampleTest()
        : m_source(ReadFixture("sample-player.xml"))
    {
    }

    // Frames of shadowed images, lines and shapes grow by the margin of the model that wrote
    // the later text, on every cycle. Members of groups and states are written at their local
    // position, which this dialect does not read, so only their size grows.
    static CycleDifferences::Hook GrowingFrames(const kiv::Courseware &writer)
    {
        // The model is captured by reference, so it has to stay alive until Undo has run.
        return [&writer](TiXmlElement &later, const TiXmlElement &earlier) {
            TiXmlElement *style = later.FirstChildElement("style");
            const int id = kivparser::XmlUtility::GetAttrInt(&later, "id", 0);
            const kiv::Element *element = style ? FindElement(writer, id) : nullptr;
            // Pages carry ids as well, so the tag must also match the type name before the node is
            // taken for the element found.
            if (!element || element->GetTypeName() != later.ValueStr())
                return;
            const int margin = FrameMargin(*element);
            const TiXmlNode *holder = later.Parent() ? later.Parent()->Parent() : nullptr;
            const bool local
                = holder && (holder->ValueStr() == "state" || holder->ValueStr() == "group");
            // With a margin of 20, a frame at x 100 with width 200 comes back at x 80 with width
            // 240. Inside a state or group x stays 100 and the width still becomes 240.
            const int shift = local ? 0 : -margin;
            const TiXmlElement *before = earlier.FirstChildElement("style");
            for (const auto &[name, grow] : { std::pair<const char *, int> { "x", shift },
                                              { "y", shift },
                                              { "width", 2 * margin },
                                              { "height", 2 * margin } }) {
                const int value = kivparser::XmlUtility::GetAttrInt(style, name, 0);
                const int old = kivparser::XmlUtility::GetAttrInt(before, name, 0);
                // A wrong growth is reported here with tag, id and attribute. The old value is put
                // back either way, so the final text comparison does not report it again.
                EXPECT_EQ(value, old + grow) << later.ValueStr() << " " << id << " " << name;
                style->SetAttribute(name, old);
            }
        };
    }

    std::string m_source;
    kiv::ElementFactoryManager m_factories;
};

TEST_F(SampleTest, ReadsEveryPartOfTheSample)
{
    SampleCourseware sample(m_factories);
    ASSERT_EQ(sample.Read(m_source), 0);
    kiv::Courseware &courseware = sample.Model();
    EXPECT_EQ(courseware.versionCode, 2);
    EXPECT_EQ(courseware.GetLaserManager()->GetResId(), "laser-1");
    EXPECT_EQ(courseware.GetResourceManager().GetCount(), 5);
    EXPECT_EQ(courseware.GetResourceManager().GetById("snd-1")->extension, "mp3");
    EXPECT_EQ(courseware.GetResourceManager().GetById("font-1")->name, "Sans");
    EXPECT_EQ(courseware.GetVariableManager().GetCount(), 3);
    EXPECT_EQ(courseware.GetKnowledgePointList().GetPoints().size(), 2u);
    ASSERT_EQ(courseware.GetStoryCount(), 2);
    EXPECT_TRUE(courseware.GetStoryAt(0)->isStart);
    EXPECT_EQ(courseware.GetStoryAt(0)->GetPageCount(), 2);
    EXPECT_EQ(courseware.GetStoryAt(0)->GetPrimaryMedia().GetCount(), 1);
    EXPECT_EQ(courseware.GetStoryAt(0)->GetDuration(), 120000);
    EXPECT_EQ(courseware.GetStoryAt(1)->GetPageCount(), 1);

    kiv::PageManager &pages = *courseware.GetPageManager();
    ASSERT_EQ(pages.GetCount(), 4);
    const kiv::Page &first = *pages.GetById(1001);
    EXPECT_EQ(first.GetLayerCount(), 3);
    EXPECT_EQ(first.GetTimers().GetCount(), 1);
    EXPECT_EQ(first.GetPrimaryMedia().GetCount(), 1);
    EXPECT_EQ(first.GetTriggerList().GetCount(), 3);
    EXPECT_EQ(first.GetLayerById(11)->GetDragDropExercise().questions.size(), 1u);
    EXPECT_EQ(first.GetLayerById(12)->GetTriggerList().GetCount(), 1);
    EXPECT_EQ(pages.GetById(1003)->GetLayerCount(), 1);

    std::set<std::string> kinds;
    VisitCourseware(courseware,
                    [&kinds](const kiv::Element &element) { kinds.insert(element.GetTypeName()); });
    // The set drops repeats, so 36 counts distinct kinds, nested elements included. The factories
    // must be able to create every one of them by name, and the unique_ptr deletes the trial
    // element after its check.
    EXPECT_EQ(kinds.size(), 36u);
    for (const std::string &kind : kinds)
        EXPECT_NE(
            std::unique_ptr<kiv::Element>(m_factories.CreateElement(kind.c_str(), 0, nullptr)),
            nullptr)
            << kind;

    const auto &image = *FindElement(courseware, 102);
    EXPECT_EQ(image.GetLayout()->rotation, 90);
    const kiv::Trigger &click = *image.GetTriggerList().GetAt(0);
    EXPECT_EQ(click.GetCaseCount(), 2);
    EXPECT_EQ(click.GetCaseAt(0)->GetActionCount(), 5);
    EXPECT_EQ(FindElement(courseware, 101)->GetEffectList().GetCount(), 3);
    EXPECT_EQ(FindElement(courseware, 140)->GetStateList().GetCount(), 1);
}

// The source gives text1, text1 gives text2 and text2 gives text3, each through a fresh model. The
// second cycle still has one-off changes to undo; in the third, growing frames are the one
// difference allowed.
TEST_F(SampleTest, WritingReadingAndWritingAgainKeepsTheTextButForTheNamedChanges)
{
    SampleCourseware first(m_factories);
    ASSERT_EQ(first.Read(m_source), 0);
    const std::string text1 = first.Write();

    SampleCourseware second(m_factories);
    ASSERT_EQ(second.Read(text1), 0);
    const std::string text2 = second.Write();

    SampleCourseware third(m_factories);
    ASSERT_EQ(third.Read(text2), 0);
    const std::string text3 = third.Write();

    // The first writing drops what the player dialect does not carry; the sample shows it.
    EXPECT_EQ(text1.find("<addition"), std::string::npos);
    EXPECT_EQ(text1.find("mediaResources"), std::string::npos);
    EXPECT_EQ(text1.find("Hello"), std::string::npos);
    EXPECT_EQ(text1.find("blankFilling"), std::string::npos);

    CycleDifferences secondCycle;
    secondCycle.Add(GrowingFrames(second.Model()));
    // A curved path went out as a custom one, which starts at the origin when read again.
    secondCycle.Add([](TiXmlElement &later, const TiXmlElement &earlier) {
        if (later.ValueStr() != "customPoints")
            return;
        // Points written as 10,20|30,40 have to come back as 0,0|10,20|30,40.
        const std::string before = Attr(&earlier, "value");
        EXPECT_EQ(Attr(&later, "value"), "0,0|" + before);
        later.SetAttribute("value", before);
    });
    // An audio option's text is written beside its audio, where the reader does not look.
    secondCycle.Add([](TiXmlElement &later, const TiXmlElement &earlier) {
        if (later.ValueStr() != "option" || !later.FirstChildElement("audio"))
            return;
        EXPECT_STREQ(kivparser::XmlUtility::GetChildNodeChar(&later, "text"), "");
        EXPECT_STREQ(kivparser::XmlUtility::GetChildNodeChar(&earlier, "text"), "Bee");
        later.FirstChildElement("text")->FirstChild()->SetValue("Bee");
    });
    // The blank filling made its page a question page, but the writer drops it, so the page
    // comes back as a normal one.
    secondCycle.Add([](TiXmlElement &later, const TiXmlElement &earlier) {
        if (Attr(&later, "id") != "1002" || earlier.ValueStr() != "questionPage")
            return;
        EXPECT_EQ(later.ValueStr(), "normalPage");
        later.SetValue("questionPage");
    });
    // Its layer, written without children, reads back empty and gets an empty element list.
    secondCycle.Add([](TiXmlElement &later, const TiXmlElement &earlier) {
        if (later.ValueStr() != "slideLayer" || earlier.FirstChildElement())
            return;
        TiXmlElement *elements = later.FirstChildElement("elements");
        // ASSERT_NE leaves just this hook when it fails; the walk itself goes on.
        ASSERT_NE(elements, nullptr);
        EXPECT_EQ(elements->FirstChild(), nullptr);
        EXPECT_EQ(elements->NextSiblingElement(), nullptr);
        // RemoveChild deletes the node, so the checks on it have to come first.
        later.RemoveChild(elements);
    });
    EXPECT_EQ(secondCycle.Undo(text2, text1), text1);

    CycleDifferences thirdCycle;
    // The one-off hooks are left out here, so a change that should have settled in the second
    // cycle fails the comparison if it happens again.
    thirdCycle.Add(GrowingFrames(third.Model()));
    EXPECT_EQ(thirdCycle.Undo(text3, text2), text2);
}

} // namespace

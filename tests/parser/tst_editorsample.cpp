/*
 * Pins how EditorParser handles the editor dialect, using two sample fixtures. The sample text is
 * loaded by the test fixture, read into a courseware through EditorSample, and then either checked
 * value by value or written out and read into a second model. Equality is judged between two
 * written texts and not against the sample, because the document writer leaves some content out. A
 * model has to be read before it is inspected or written.
 */
#include "xmlfixture.h"

#include "parser/editorparser.h"

#include "model/assignmentaction.h"
#include "model/courseware.h"
#include "model/effect.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/elementpic.h"
#include "model/elementtable.h"
#include "model/knowledgepointlist.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/resourcedir.h"
#include "model/resourcelibrary.h"
#include "model/story.h"
#include "model/stylelibrary.h"
#include "model/tableitem.h"
#include "model/textstyle.h"
#include "model/trigger.h"
#include "model/triggercase.h"

#include <string>

namespace {

using kivparser::EditorParser;

// Sets the indent and line break explicitly, so equal nodes give equal strings and a failed
// comparison shows its differences line by line.
std::string Printed(const TiXmlNode &node)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    node.Accept(&printer);
    return printer.CStr();
}

// Keeps one courseware together with the factories that fill it, so a test can hold two
// independent models side by side. The factories are borrowed: the manager has to outlive the
// sample, because later reads go through the reference member.
class EditorSample
{
public:
    explicit EditorSample(kiv::ElementFactoryManager &factories)
        : m_courseware(&factories)
        , m_factories(factories)
    {
    }

    // Hands back the parser's own result. The tests take 0 as success and stop on anything else,
    // since a partly filled model would make the later checks meaningless.
    int Read(const std::string &text)
    {
        return EditorParser::ParseCourseware(text.c_str(), m_courseware, m_factories);
    }

    std::string Write()
    {
        TiXmlDocument document;
        EditorParser::SerializeCourseware(document, m_courseware);
        return Printed(document);
    }

    kiv::Courseware &Model() { return m_courseware; }

private:
    kiv::Courseware m_courseware;
    kiv::ElementFactoryManager &m_factories;
};

const kiv::Element *ElementOf(const kiv::Page &page, int id)
{
    return page.GetElementById(id, true);
}

class EditorSampleTest : public testing::Test
{
protected:
    EditorSampleTest()
        : m_source(ReadFixture("sample-editor.xml"))
    {
    }

    std::string m_source;
    kiv::ElementFactoryManager m_factories;
};

TEST_F(EditorSampleTest, ReadsEveryPartOfTheSample)
{
    EditorSample sample(m_factories);
    ASSERT_EQ(sample.Read(m_source), 0);
    kiv::Courseware &courseware = sample.Model();
    EXPECT_TRUE(courseware.merge);
    EXPECT_EQ(courseware.width, 1024);
    EXPECT_EQ(courseware.GetStyleLibrary().themeColors.size(), 3u);
    EXPECT_EQ(courseware.GetResourceManager().GetById("img-1")->tag, "hero");
    EXPECT_EQ(courseware.GetPrimaryResourceManager().GetById("vid-1")->tag, "main");
    EXPECT_EQ(courseware.GetMediaResourceManager().GetCount(), 1);
    EXPECT_EQ(courseware.GetKnowledgePointList().GetPoints().front().pageId, 2001);
    ASSERT_EQ(courseware.GetStoryCount(), 2);
    EXPECT_EQ(courseware.GetStoryAt(0)->title, "Main line");
    EXPECT_EQ(courseware.GetStoryAt(0)->GetPrimaryMedia().GetCount(), 1);
    EXPECT_EQ(courseware.GetStoryAt(0)->GetAllControllerNodes().size(), 2u);

    kiv::PageManager &pages = *courseware.GetPageManager();
    // The lookups below dereference what they find, so the page count is asserted first and a
    // mismatch ends the test early.
    ASSERT_EQ(pages.GetCount(), 4);
    const kiv::Page &first = *pages.GetById(2001);
    EXPECT_EQ(first.name, "Welcome");
    EXPECT_EQ(first.timeCursor, 1500);
    EXPECT_EQ(first.backgroundRawImage, "raw-1");
    EXPECT_EQ(first.endTime, 60000);
    EXPECT_EQ(first.GetTimers().GetAt(0)->start, 10000);
    EXPECT_EQ(first.GetLayerAt(0)->name, "Base");
    EXPECT_TRUE(first.GetLayerAt(0)->sceneVisible);
    EXPECT_TRUE(first.GetLayerAt(0)->expanded);

    const kiv::Element &heading = *ElementOf(first, 3001);
    EXPECT_EQ(heading.name, "Heading");
    EXPECT_TRUE(heading.locked);
    const kiv::Trigger &click = *heading.GetTriggerList().GetById(4001);
    EXPECT_FALSE(click.expand);
    const kiv::TriggerCase &go = *click.GetCaseAt(0);
    EXPECT_EQ(go.GetActionAt(1)->GetGroupId(), 8);
    EXPECT_EQ(go.GetActionAt(1)->GetDelay(), 50);
    // A cast to a reference throws std::bad_cast when the action is of another kind, so this
    // checks the kind as well as the target. The picture, table and panel casts below work the
    // same way.
    EXPECT_EQ(dynamic_cast<const kiv::AssignmentAction &>(*go.GetActionAt(2)).target.content,
              "text");
    EXPECT_EQ(heading.GetTriggerList().GetById(4002)->GetEventCondition()->GetEventType(),
              kiv::TriggerCondition::Reset);
    EXPECT_EQ(heading.GetEffectList().GetAt(0)->GetControlPointCount(), 2);

    EXPECT_EQ(dynamic_cast<const kiv::ElementPic &>(*ElementOf(first, 3002)).clipInfo.resId,
              "clip-1");
    const auto &table = dynamic_cast<const kiv::ElementTable &>(*ElementOf(first, 3003));
    EXPECT_EQ(table.GetItem(0, 0)->GetText(), "Name");
    EXPECT_EQ(table.GetHorizontalSectionSize(0), 120);
    const auto &panel = dynamic_cast<const kiv::ElementDynamicPanel &>(*ElementOf(first, 3004));
    ASSERT_EQ(panel.GetPanelCount(), 2);
    EXPECT_EQ(panel.GetPanelAt(1)->page->id, 2004);
    EXPECT_EQ(panel.GetPanelAt(1)->snapshot, "panel-snap-2");
}

TEST_F(EditorSampleTest, WritingReadingAndWritingAgainKeepsTheText)
{
    EditorSample first(m_factories);
    ASSERT_EQ(first.Read(m_source), 0);
    // text1 is already in the writer's form, so whatever the reader loses or alters from it shows
    // up as a difference in text2. A comparison with m_source would also report content that the
    // writer leaves out, such as the theme colours.
    const std::string text1 = first.Write();
    EditorSample second(m_factories);
    ASSERT_EQ(second.Read(text1), 0);
    const std::string text2 = second.Write();
    EXPECT_EQ(text2, text1);

    // The document level does not carry the theme colours or the laser track; the style
    // library has its own entry point.
    EXPECT_EQ(text1.find("themeColors"), std::string::npos);
    // The sample itself does give three theme colours when read; they are gone here because this
    // model was filled from text1.
    EXPECT_TRUE(second.Model().GetStyleLibrary().themeColors.empty());
    // Story 2 names page 2002 again: it is written once per reference, and the panel pages
    // follow with number -1.
    EXPECT_NE(text1.find("number=\"3\""), std::string::npos);
    EXPECT_NE(text1.find("title=\"Panel two\""), std::string::npos);
}

TEST_F(EditorSampleTest, LibrariesReadWriteAndReadAgainUnchanged)
{
    Xml xml(ReadFixture("sample-libraries.xml"));
    kiv::StyleLibrary styles;
    EditorParser::DeserializeStyleLibrary(xml.Find("styleLibrary"), styles);
    ASSERT_EQ(styles.GetStyleCount(), 3);
    EXPECT_TRUE(styles.GetStyleAt(2)->italic);
    EXPECT_EQ(styles.GetStyleAt(2)->fontSize, 20);
    kiv::ResourceLibrary resources;
    EditorParser::DeserializeResourceLibrary(xml.Find("resourceLibrary"), resources);
    EXPECT_EQ(resources.GetCount(), 2);
    ASSERT_EQ(resources.GetRoot().GetSubCount(), 1);
    EXPECT_EQ(resources.GetRoot().GetSubAt(0)->GetSubAt(0)->GetName(), "Empty");

    // The writers fill an element supplied by the caller, so the root tag is made here and can go
    // straight back to the readers without passing through text.
    TiXmlElement styleXml("styleLibrary");
    EditorParser::SerializeStyleLibrary(styles, &styleXml);
    TiXmlElement resourceXml("resourceLibrary");
    EditorParser::SerializeResourceLibrary(resources, &resourceXml);

    kiv::StyleLibrary stylesAgain;
    EditorParser::DeserializeStyleLibrary(&styleXml, stylesAgain);
    kiv::ResourceLibrary resourcesAgain;
    EditorParser::DeserializeResourceLibrary(&resourceXml, resourcesAgain);
    TiXmlElement styleXmlAgain("styleLibrary");
    EditorParser::SerializeStyleLibrary(stylesAgain, &styleXmlAgain);
    TiXmlElement resourceXmlAgain("resourceLibrary");
    EditorParser::SerializeResourceLibrary(resourcesAgain, &resourceXmlAgain);
    EXPECT_EQ(Printed(styleXmlAgain), Printed(styleXml));
    EXPECT_EQ(Printed(resourceXmlAgain), Printed(resourceXml));
    // Values are checked directly as well, because something lost by the first read would be
    // absent from both printed texts and so escape the comparison above.
    EXPECT_EQ(resourcesAgain.GetById("lib-1")->tag, "cover");
    EXPECT_EQ(resourcesAgain.GetRoot().GetFiles()[0].content, "<b>cover</b>");
    EXPECT_EQ(resourcesAgain.GetRoot().GetFiles()[0].relatedResources, "lib-2");
    EXPECT_FALSE(resourcesAgain.GetRoot().GetSubAt(0)->IsExpanded());
}

} // namespace

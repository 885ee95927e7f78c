/*
 * Feeds small courseware texts to PlayerParser and checks the model they produce, then writes
 * models back and checks the XML. Document and Pages wrap a snippet in the outer elements, so each
 * test spells out only what it is about. The fixture holds one courseware for the whole test, and
 * a further parse replaces its content. Reading tests look at pages, stories, layers, timers and
 * media, while the writer tests parse a text first and then inspect the serialized tree. Many
 * cases rest on the difference between the order in the text, the order in the page store and the
 * order in a story.
 */
#include "xmlfixture.h"

#include "parser/parsedcourseware.h"
#include "parser/playerparser.h"

#include "model/courseware.h"
#include "model/elementdynamicpanel.h"
#include "model/elementfactorymanager.h"
#include "model/knowledgepointlist.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"
#include "model/timermanager.h"
#include "model/trigger.h"
#include "model/triggerlist.h"

#include <string>
#include <vector>

namespace {

using kivparser::PlayerParser;

// The attributes are pasted right behind versionName, so a caller has to begin them with a space,
// as in " versionCode='3'".
std::string Document(const std::string &courseware, const std::string &attributes = "")
{
    return "<kiv><courseware versionName='1.6'" + attributes + ">" + courseware
        + "</courseware></kiv>";
}

// Puts all pages into a single chapter. The result is a child of the courseware and still has to
// go through Document.
std::string Pages(const std::string &pages)
{
    return "<chapters><chapter><pages>" + pages + "</pages></chapter></chapters>";
}

// Base of all tests here. The courseware is built on the factory manager, which is why that member
// is declared first: it is constructed earlier and destroyed later.
class DocumentTest : public testing::Test
{
protected:
    DocumentTest()
        : m_courseware(&m_factories)
    {
    }

    // Gives 0 for a text that was read and -1 for one that was refused.
    int Parse(const std::string &text)
    {
        return PlayerParser::ParseCourseware(text.c_str(), m_courseware, m_factories);
    }

    // The index is the place in the page store, which is neither the page's id nor its number.
    // Nothing is checked here, so a test should assert the parse or the count first.
    kiv::Page &PageAt(int index) { return *m_courseware.GetPageManager()->GetPageAt(index); }
    kiv::Story &StoryAt(int index) { return *m_courseware.GetStoryAt(index); }

    // Lists page ids in the order of the story, which can leave out pages that the store holds.
    std::vector<int> StoryPages(int story)
    {
        std::vector<int> ids;
        for (int i = 0; i < StoryAt(story).GetPageCount(); ++i)
            ids.push_back(StoryAt(story).GetPageAt(i).GetPage()->id);
        return ids;
    }

    // The whole model as text, which lets two models be compared by what would be written for
    // them.
    std::string Written()
    {
        TiXmlDocument document;
        PlayerParser::SerializeCourseware(document, m_courseware);
        return Print(document);
    }

    kiv::ElementFactoryManager m_factories;
    kiv::Courseware m_courseware;
};

// Null and a bad text are refused differently. Null leaves the model alone, so the variable added
// beforehand survives, while a refused text has already emptied it.
TEST_F(DocumentTest, RefusesNullTextsAndTextsWithoutCourseware)
{
    m_courseware.GetVariableManager().Append(0, "kept", "");
    EXPECT_EQ(PlayerParser::ParseCourseware(nullptr, m_courseware, m_factories), -1);
    EXPECT_EQ(m_courseware.GetVariableManager().GetCount(), 1);
    // The courseware has to be a direct child of the root: being the root itself or lying one
    // level deeper is not enough. The last text is refused for its unclosed tag.
    for (const char *text : { "<kiv><other/></kiv>", "<courseware/>", "",
                              "<kiv><x><courseware/>"
                              "</x></kiv>",
                              "<kiv><courseware></kiv>" }) {
        // Put back on each round, so that the count of 0 below proves that this very text cleared
        // the model.
        m_courseware.GetVariableManager().Append(0, "kept", "");
        EXPECT_EQ(Parse(text), -1) << text;
        EXPECT_EQ(m_courseware.GetVariableManager().GetCount(), 0) << text;
        EXPECT_EQ(m_courseware.GetStoryCount(), 0);
    }
    // The name of the root element plays no part.
    EXPECT_EQ(Parse("<anything><courseware/></anything>"), 0);
}

TEST_F(DocumentTest, RefusesDocumentsNestedTooDeeply)
{
    std::string deep;
    // Every round opens two levels, group and elements, so 300 rounds nest 600 deep. The style
    // closes itself and adds no depth for the rounds that follow.
    for (int i = 0; i < 300; ++i)
        deep += "<group><style/><elements>";
    for (int i = 0; i < 300; ++i)
        deep += "</elements></group>";
    EXPECT_EQ(Parse(Document(Pages("<normalPage><elements>" + deep + "</elements></normalPage>"))),
              -1);
    // The refusal has to come without half a document left behind in the model.
    EXPECT_EQ(m_courseware.GetPageManager()->GetCount(), 0);
}

// TinyXML's time grows with the square of one element's attributes: beyond the bound the text
// is refused before it is parsed.
TEST_F(DocumentTest, RefusesAnElementWithTooManyAttributes)
{
    std::string page = "<normalPage";
    // Counting from 0 up to and including 1024 gives 1025 attributes. Their names differ, so a
    // repeated name cannot be what gets the text refused.
    for (int i = 0; i <= 1024; ++i)
        page += " x" + std::to_string(i) + "=\"1\"";
    EXPECT_EQ(Parse(Document(Pages(page + "/>"))), -1);
    EXPECT_EQ(m_courseware.GetPageManager()->GetCount(), 0);
}

TEST_F(DocumentTest, ReadsTheCoursewareAttributesAndSize)
{
    // A width of 200 is not taken over and comes out as 1280, while a height of 201 is kept.
    ASSERT_EQ(Parse(Document("<style width='200' height='201'/>", " versionCode='3' merge='true'")),
              0);
    EXPECT_EQ(m_courseware.versionName, "1.6");
    EXPECT_EQ(m_courseware.versionCode, 3);
    EXPECT_TRUE(m_courseware.merge);
    EXPECT_EQ(m_courseware.width, 1280);
    EXPECT_EQ(m_courseware.height, 201);
}

TEST_F(DocumentTest, ReadsVariablesKnowledgePointsAndTheLaserTrack)
{
    // Of five variables three remain: the second with id 1 and the second named "a" are dropped,
    // which leaves 1, 2 and 5. The element's own name does not matter, as the one called v shows.
    ASSERT_EQ(
        Parse(Document("<addition><laser res='L'/></addition>"
                       "<variables><variable id='1' name='a' type='number' value='3'/>"
                       "<v id='2' name='b' persistent='false' type='bool'/>"
                       "<variable id='1' name='c'/><variable id='4' name='a'/>"
                       "<variable id='5' name='d' type='date'/></variables>"
                       "<knowledgePoints><intro name='skipped'/><point name='p1' pos='00:01.000'/>"
                       "<other name='p2'/></knowledgePoints>")),
        0);
    EXPECT_EQ(m_courseware.GetLaserManager()->GetResId(), "L");
    const kiv::VariableManager &variables = m_courseware.GetVariableManager();
    ASSERT_EQ(variables.GetCount(), 3);
    // The types read as 1 for number, 2 for bool and 0 for a name that is not known, here "date".
    // A variable is persistent unless the text says otherwise.
    EXPECT_EQ(variables.GetById(1)->type, 1);
    EXPECT_TRUE(variables.GetById(1)->persistent);
    EXPECT_FALSE(variables.GetById(2)->persistent);
    EXPECT_EQ(variables.GetById(2)->type, 2);
    EXPECT_EQ(variables.GetById(5)->type, 0);
    const auto &points = m_courseware.GetKnowledgePointList().GetPoints();
    // The intro yields no point, but the element called other does. Positions are milliseconds, so
    // 00:01.000 is 1000, and a point without one gets -1.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.front().position, 1000);
    EXPECT_EQ(points.back().name, "p2");
    EXPECT_EQ(points.back().position, -1);
}

TEST_F(DocumentTest, CreatesNumberedPagesFirstAndReadsARepeatedIdOnce)
{
    ASSERT_EQ(
        Parse(Document(Pages("<normalPage id='30' number='3'/><normalPage id='10' number='-1'/>"
                             "<questionPage id='20' number='1' startTime='00:05.000'/>"
                             "<normalPage id='20' number='2' seekEnabled='false'/>"))),
        0);
    kiv::PageManager &pages = *m_courseware.GetPageManager();
    // Pages with a number are created in the order of the text and not by number, so 30 (number 3)
    // precedes 20 (number 1). Page 10 with number -1 comes after them, although it stands second
    // in the text.
    ASSERT_EQ(pages.GetCount(), 3);
    EXPECT_EQ(PageAt(0).id, 30);
    EXPECT_EQ(PageAt(1).id, 20);
    EXPECT_EQ(PageAt(2).id, 10);
    EXPECT_EQ(PageAt(0).startTime, 0);
    EXPECT_EQ(PageAt(1).startTime, 5000);
    // The later page with id 20 would have switched seeking off. That it is still on shows that
    // the first one was kept and the repeat did not overwrite it.
    EXPECT_TRUE(PageAt(1).seekEnabled);
    EXPECT_TRUE(pages.IsAutoRelease());
    // The default story leaves out page 10, which the store does hold.
    EXPECT_EQ(StoryPages(0), (std::vector<int> { 30, 20 }));
}

TEST_F(DocumentTest, ReadsAPageWithItsDefaults)
{
    ASSERT_EQ(
        Parse(Document("<style width='1000' height='500'/>"
                       + Pages("<normalPage/><normalPage id='7' number='1'><screen mode='1'/>"
                               "<style width='800' backgroundColor='#ff000000'/></normalPage>"))),
        0);
    kiv::Page &bare = PageAt(0);
    // A page without an id is given one that is not 0, and its trigger list must carry that same
    // id as its owner.
    EXPECT_NE(bare.id, 0);
    EXPECT_EQ(bare.GetTriggerList().GetOwnerId(), bare.id);
    EXPECT_EQ(bare.endTime, -1);
    EXPECT_EQ(bare.number, -1);
    EXPECT_TRUE(bare.pipEnabled && bare.pageForwardEnabled && bare.pageBackwardEnabled
                && bare.seekEnabled && bare.playPauseEnabled);
    EXPECT_FALSE(bare.recordLeavingStateEnabled || bare.hidePlayControls || bare.prohibitSkipPage
                 || bare.primaryFullscreen);
    // Sizes come down from the courseware's style: the bare page has 1000 by 500, while the other
    // replaces just the width and so has 800 by 500.
    EXPECT_EQ(bare.width, 1000);
    EXPECT_EQ(bare.height, 500);
    kiv::Page &styled = PageAt(1);
    EXPECT_TRUE(styled.primaryFullscreen);
    EXPECT_EQ(styled.width, 800);
    EXPECT_EQ(styled.height, 500);
    EXPECT_EQ(styled.backgroundColor, "#ff000000");
    // Without a number the page was made in the first pass but is left out of the story.
    EXPECT_EQ(StoryPages(0), (std::vector<int> { 7 }));
}

// One row of the table below: the text placed inside a page and whether that page must then be
// fullscreen.
struct ScreenCase
{
    const char *screen;
    bool fullscreen;
};

class ScreenModeTest : public DocumentTest, public testing::WithParamInterface<ScreenCase>
{
};

TEST_P(ScreenModeTest, ModesBelowTwoAreFullscreen)
{
    ASSERT_EQ(
        Parse(Document(Pages(std::string("<normalPage>") + GetParam().screen + "</normalPage>"))),
        0);
    EXPECT_EQ(PageAt(0).primaryFullscreen, GetParam().fullscreen);
}

// The lower end counts too: mode -1 is not fullscreen, though it is below two. An element without
// a mode is fullscreen, but a page without the element is not.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenModeTest,
                         testing::Values(ScreenCase { "<screen/>", true },
                                         ScreenCase { "<screen mode='1'/>", true },
                                         ScreenCase { "<screen mode='2'/>", false },
                                         ScreenCase { "<screen mode='-1'/>", false },
                                         ScreenCase { "", false }));

TEST_F(DocumentTest, PagesWithoutSlideLayersFormOneBaseLayer)
{
    // Three forms of a page: elements directly under it, slide layers with a repeated id, and a
    // slideLayers element without any slideLayer in it.
    ASSERT_EQ(
        Parse(Document(Pages("<normalPage id='5' visible='false' isBaseLayer='false' index='4'>"
                             "<elements><rect id='1'><style/></rect></elements></normalPage>"
                             "<normalPage id='6'><slideLayers><slideLayer id='1'/>"
                             "<layer id='2'/><slideLayer id='1'/></slideLayers></normalPage>"
                             "<normalPage id='7'><slideLayers><layer id='1'/></slideLayers>"
                             "</normalPage>"))),
        0);
    kiv::Page &old = PageAt(0);
    ASSERT_EQ(old.GetLayerCount(), 1);
    const kiv::Layer &base = *old.GetLayerAt(0);
    // The base layer does not take the page's own visible, isBaseLayer and index attributes: it is
    // visible, is the base and has index 0, though the text says false, false and 4.
    EXPECT_TRUE(base.baseLayer && base.visible && base.sceneVisible);
    EXPECT_FALSE(base.penetrable);
    EXPECT_EQ(base.index, 0);
    EXPECT_EQ(base.GetElementList().GetElementCount(), 1);
    // An element named layer is accepted behind a slideLayer, and the second layer with id 1 is
    // dropped, which leaves two.
    EXPECT_EQ(PageAt(1).GetLayerCount(), 2);
    // The same element without a slideLayer before it gives nothing. No base layer is made up
    // either, since the page does have a slideLayers element.
    EXPECT_EQ(PageAt(2).GetLayerCount(), 0);
}

TEST_F(DocumentTest, TimersReadAsIntegersBeforeThePagesSlices)
{
    ASSERT_EQ(Parse(Document(
                  Pages("<normalPage><timers>"
                        "<timer start='00:10.000' mediaIndex='2' duration='500' autoPlaying='1'/>"
                        "<t autoPlaying='true'/></timers>"
                        "<mediaResources><m startTime='00:00.000' endTime='00:20.000'/>"
                        "</mediaResources></normalPage>"))),
              0);
    const kiv::TimerManager &timers = PageAt(0).GetTimers();
    ASSERT_EQ(timers.GetCount(), 2);
    EXPECT_EQ(timers.GetAt(0)->start, 10000);
    // The text asks for media 2, but the timer ends up with 0.
    EXPECT_EQ(timers.GetAt(0)->mediaIndex, 0);
    EXPECT_EQ(timers.GetAt(0)->duration, 500);
    EXPECT_TRUE(timers.GetAt(0)->autoPlaying);
    // The attribute is read as a number, so "1" switches it on, while the word "true" is no number
    // and leaves it off.
    EXPECT_FALSE(timers.GetAt(1)->autoPlaying);
    EXPECT_EQ(PageAt(0).GetPrimaryMedia().GetCount(), 1);
}

TEST_F(DocumentTest, PageTriggersKeepTheFirstOfAnIdAndTargetThePage)
{
    ASSERT_EQ(
        Parse(Document(Pages("<normalPage id='9'><triggers><trigger id='1'><pageEnterCondition/>"
                             "</trigger><trigger id='1'><pageLeaveCondition/></trigger>"
                             "<trigger id='2'/></triggers></normalPage>"))),
        0);
    const kiv::TriggerList &triggers = PageAt(0).GetTriggerList();
    // The repeated id 1 is dropped, and trigger 2 is kept although it has no condition at all.
    ASSERT_EQ(triggers.GetCount(), 2);
    EXPECT_EQ(triggers.GetAt(0)->GetEventCondition()->GetEventType(),
              kiv::TriggerCondition::PageEnter);
    // The text names no target, so the condition falls back to the page that owns the trigger,
    // here 9.
    EXPECT_EQ(triggers.GetAt(0)->GetEventCondition()->GetTargetId(), 9);
}

TEST_F(DocumentTest, TheDefaultStoryTakesNumberedPagesAndThePrimaryMedia)
{
    // Page 3 has number -1 and so stays out of the story. Of the three primary entries just the
    // first, which has both an id and times, gives the story a slice.
    ASSERT_EQ(Parse(Document(
                  Pages("<normalPage id='1' number='1' startTime='00:00.000' endTime='00:30.000'/>"
                        "<normalPage id='2' number='2' startTime='00:30.000' endTime='01:00.000'/>"
                        "<normalPage id='3' number='-1'/>")
                  + "<primary><res id='a' extension='MP3' url='u' size='4' startTime='00:00.000' "
                    "endTime='01:00.000' mediaStartTime='00:05.000'>"
                    "<controller startTime='00:00.000' endTime='00:10.000' visible='true'/>"
                    "</res><other id='b'/><res/></primary>")),
              0);
    ASSERT_EQ(m_courseware.GetStoryCount(), 1);
    kiv::Story &story = StoryAt(0);
    EXPECT_TRUE(story.isStart);
    EXPECT_EQ(StoryPages(0), (std::vector<int> { 1, 2 }));
    ASSERT_EQ(story.GetPrimaryMedia().GetCount(), 1);
    const kiv::MediaResource &slice = *story.GetPrimaryMedia().GetAt(0);
    EXPECT_EQ(slice.type, 1);
    // The slice is placed in the medium's own time. It starts at mediaStartTime, 5000, and lasts
    // as long as the entry, 60000, so it ends at 65000.
    EXPECT_EQ(slice.startTime, 5000);
    EXPECT_EQ(slice.endTime, 65000);
    // In the default story the medium's id goes into genRes, and res stays empty.
    EXPECT_EQ(slice.genRes, "a");
    EXPECT_EQ(slice.res, "");
    const kiv::Resource &medium = *m_courseware.GetPrimaryResourceManager().GetById("a");
    // The extension is put into lower case, so "MP3" is stored as "mp3". The slice's type 1 above
    // belongs to this extension.
    EXPECT_EQ(medium.extension, "mp3");
    EXPECT_EQ(medium.type, "media");
    EXPECT_EQ(medium.size, 4);
    EXPECT_EQ(story.GetAllControllerNodes().size(), 1u);
}

TEST_F(DocumentTest, WithSeveralMediaOneWithoutEndAddsOnlyItsControllers)
{
    ASSERT_EQ(Parse(Document(
                  Pages("<normalPage number='1' startTime='00:00.000' endTime='01:00.000'/>")
                  + "<primary><res id='a' startTime='00:00.000' endTime='00:30.000'>"
                    "<controller startTime='00:00.000' endTime='00:10.000' visible='true'/></res>"
                    "<res id='b' startTime='00:30.000'><controller startTime='00:40.000' "
                    "endTime='00:50.000' fullScreen='true'/></res></primary>")),
              0);
    // Entry b has no endTime and so gives no slice, yet its controller is still collected next to
    // that of a.
    EXPECT_EQ(StoryAt(0).GetPrimaryMedia().GetCount(), 1);
    // Without an extension the slice has type 2, where mp3 gives 1.
    EXPECT_EQ(StoryAt(0).GetPrimaryMedia().GetAt(0)->type, 2);
    EXPECT_EQ(StoryAt(0).GetAllControllerNodes().size(), 2u);
}

TEST_F(DocumentTest, StoriesReferToStoredPagesAndTakeEveryPrimaryEntry)
{
    ASSERT_EQ(
        Parse(Document(Pages("<normalPage id='1' number='1'/><normalPage id='2' number='2'/>")
                       + "<primary><res id='a' startTime='00:00.000' endTime='00:04.000'/>"
                         "<res id='b' extension='mp3' startTime='00:04.000' endTime='00:02.000'/>"
                         "<res id='c' startTime='-1:00.000' endTime='00:01.000'/></primary>"
                         "<stories><story id='70' res='abc'><page ref='2' startTime='00:00.000' "
                         "endTime='00:10.000'/><page ref='99'/><page ref='2'/></story>"
                         "<story id='70'><page ref='1'/></story></stories>")),
        0);
    // Both stories are kept although they share the id 70, so unlike pages and layers, stories are
    // not sorted out by id.
    ASSERT_EQ(m_courseware.GetStoryCount(), 2);
    EXPECT_EQ(StoryAt(0).id, 70);
    EXPECT_EQ(StoryAt(1).id, 70);
    // Neither story says that it is the start, so the first one becomes it.
    EXPECT_TRUE(StoryAt(0).isStart);
    EXPECT_FALSE(StoryAt(1).isStart);
    // The reference to the unknown page 99 and the second one to page 2 are both left out.
    EXPECT_EQ(StoryPages(0), (std::vector<int> { 2 }));
    const kiv::MediaResourceManager &media = StoryAt(0).GetPrimaryMedia();
    ASSERT_EQ(media.GetCount(), 3);
    // With stories in the text a slice carries the medium's id in both res and genRes. The story's
    // own res='abc' does not show up here.
    EXPECT_EQ(media.GetAt(0)->res, "a");
    EXPECT_EQ(media.GetAt(0)->genRes, "a");
    EXPECT_EQ(media.GetAt(0)->endTime, 4000);
    // An entry that ends before it starts lasts as long as the story.
    EXPECT_EQ(media.GetAt(1)->type, 1);
    // Entry b runs from 4000 back to 2000. The story's page spans 0 to 10000, so the slice ends at
    // 10000.
    EXPECT_EQ(media.GetAt(1)->endTime, 10000);
    // A negative start reads as 0.
    EXPECT_EQ(media.GetAt(2)->endTime, 1000);
    // The media reach the table as with the default story, or their slices would have no URL.
    EXPECT_EQ(m_courseware.GetPrimaryResourceManager().GetCount(), 3);
    const kiv::Resource *medium = m_courseware.GetPrimaryResourceManager().GetById("b");
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->extension, "mp3");
    EXPECT_EQ(medium->type, "media");
    // The primary media went to the first story, and the second has none.
    EXPECT_TRUE(StoryAt(1).GetPrimaryMedia().IsEmpty());
}

TEST_F(DocumentTest, DynamicPanelsMayShowPagesReadLater)
{
    // Page 2 is unnumbered and stands behind the panel that shows it, so it does not exist yet
    // when the text of page 1 begins.
    ASSERT_EQ(
        Parse(Document(Pages("<normalPage id='1' number='1'><elements><dynamicPanel>"
                             "<style/><states><state name='s' ref='2'/></states></dynamicPanel>"
                             "</elements></normalPage><normalPage id='2' number='-1'/>"))),
        0);
    const auto &panel = dynamic_cast<const kiv::ElementDynamicPanel &>(
        *PageAt(0).GetLayerAt(0)->GetElementList().GetElementAt(0));
    ASSERT_EQ(panel.GetPanelCount(), 1);
    // Compares addresses: the panel must refer to the page in the store itself and not to a copy
    // with the same id.
    EXPECT_EQ(panel.GetPanelAt(0)->page.Get(), &PageAt(1));
}

// A reading that parses its own text deletes each page's part of the tree once read; the model
// must be the one read from a parse that is kept.
TEST_F(DocumentTest, ReadingItsOwnParseGivesTheModelOfAKeptParse)
{
    // Page id 5 stands here twice, first unnumbered and then numbered, so the order of creation
    // differs from that of the text. The panel on page 6 refers to page 7, which follows later.
    // Both are cases where a part of the tree deleted too early would change the model.
    const std::string repeatedAndPanels = Document(
        Pages("<normalPage id='5' number='-1'><elements><text id='50'><style/></text></elements>"
              "</normalPage><normalPage id='6' number='2'><elements><dynamicPanel id='60'><style/>"
              "<states><state name='s' ref='7'/></states></dynamicPanel></elements></normalPage>"
              "<normalPage id='5' number='3'><elements><text id='51'><style/></text></elements>"
              "</normalPage><normalPage id='7' number='-1'><elements><text id='71'><style/>"
              "</text></elements></normalPage>"));
    for (const std::string &courseware : { ReadFixture("sample-player.xml"), repeatedAndPanels }) {
        // The start of the text is enough to tell in a failure message which of the two documents
        // it was.
        SCOPED_TRACE(courseware.substr(0, 60));
        kivparser::ParsedCourseware kept;
        ASSERT_TRUE(kept.Parse(courseware));
        ASSERT_EQ(kept.Build(m_courseware, m_factories), 0);
        // Has to be taken before the next parse, which fills the same courseware and replaces this
        // model.
        const std::string fromKept = Written();
        ASSERT_EQ(Parse(courseware), 0);
        EXPECT_EQ(Written(), fromKept);
    }
}

TEST_F(DocumentTest, ParsingAgainReplacesEverything)
{
    ASSERT_EQ(Parse(Document(Pages("<normalPage id='1' number='1'/>"))), 0);
    ASSERT_EQ(Parse(Document(Pages("<normalPage id='2' number='1'/>"))), 0);
    // The first page must be gone from the store as well as from the story.
    EXPECT_EQ(m_courseware.GetPageManager()->GetCount(), 1);
    EXPECT_EQ(StoryPages(0), (std::vector<int> { 2 }));
}

// Adds nothing to its base; it only gathers the writing tests under a name of their own.
class WriterTest : public DocumentTest
{
};

TEST_F(WriterTest, OneStoryWritesItsPagesNumberedAndNoStories)
{
    ASSERT_EQ(
        Parse(Document("<style width='1024' height='768'/>"
                       + Pages("<normalPage id='3' number='1'/><normalPage id='1' number='2'/>"
                               "<normalPage id='2' number='3'/>"))),
        0);
    // A page read without layers has its base layer; this one has none at all.
    PageAt(0).RemoveLayer(PageAt(0).GetLayerAt(0));
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    const TiXmlElement *courseware = document.RootElement()->FirstChildElement("courseware");
    // The text that was read has no editorVersion, so this value comes from the writer.
    EXPECT_EQ(Attr(document.RootElement(), "editorVersion"), "5.9.3");
    EXPECT_EQ(Attr(courseware, "versionName"), "1.6");
    // With a single story its order is told by the page numbers alone, so no stories element is
    // written. Empty knowledge points are left out too, whereas primary and variables are written
    // even when empty.
    EXPECT_EQ(courseware->FirstChildElement("stories"), nullptr);
    EXPECT_EQ(courseware->FirstChildElement("knowledgePoints"), nullptr);
    EXPECT_NE(courseware->FirstChildElement("primary"), nullptr);
    EXPECT_NE(courseware->FirstChildElement("variables"), nullptr);
    std::vector<std::string> pages;
    for (const TiXmlElement *page = Xml::Find(courseware, "pages")->FirstChildElement(); page;
         page = page->NextSiblingElement())
        pages.push_back(Attr(page, "id") + ":" + Attr(page, "number"));
    // The pages keep the order of the story, and their ids are not sorted: 3, 1, 2 get the numbers
    // 1, 2, 3.
    EXPECT_EQ(pages, (std::vector<std::string> { "3:1", "1:2", "2:3" }));
    const TiXmlElement *page = Xml::Find(courseware, "normalPage");
    // A page without layers has no slideLayers element, but empty timers and triggers are still
    // written out.
    EXPECT_EQ(page->FirstChildElement("slideLayers"), nullptr);
    EXPECT_EQ(Print(*page->FirstChildElement("timers")), "<timers />");
    EXPECT_EQ(Print(*page->FirstChildElement("triggers")), "<triggers />");
    EXPECT_EQ(Print(*page->FirstChildElement("style")),
              "<style backgroundColor=\"\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\" />");
}

TEST_F(WriterTest, SeveralStoriesWriteUsedPagesOnceInStoreOrder)
{
    ASSERT_EQ(Parse(Document(Pages("<normalPage id='1' number='1'/><normalPage id='2' number='2'/>"
                                   "<normalPage id='3' number='3'/>")
                             + "<stories><story id='5'><page ref='3'/><page ref='2'/></story>"
                               "<story id='6' isStart='true'><page ref='3'/></story></stories>")),
              0);
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    const TiXmlElement *pages = Xml::Find(document.RootElement(), "pages");
    std::vector<std::string> written;
    for (const TiXmlElement *page = pages->FirstChildElement(); page;
         page = page->NextSiblingElement())
        written.push_back(Attr(page, "id") + ":" + Attr(page, "number"));
    // Page 1 is in no story and is not written. Page 3 is in both and is written once. The rest
    // follows the store, so page 2 comes before 3 and they are numbered anew from 1.
    EXPECT_EQ(written, (std::vector<std::string> { "2:1", "3:2" }));
    const TiXmlElement *story = Xml::Find(document.RootElement(), "story");
    // Inside a story the number is the place in that story: page 3 is number 1 here, while the
    // page list gives it number 2. Times that were never set are written as empty text.
    EXPECT_EQ(Print(*story),
              "<story id=\"5\"><page ref=\"3\" startTime=\"\" endTime=\"\" number=\"1\" />"
              "<page ref=\"2\" startTime=\"\" endTime=\"\" number=\"2\" /></story>");
    EXPECT_EQ(Attr(story->NextSiblingElement(), "isStart"), "true");
}

TEST_F(WriterTest, PanelPagesFollowTransparentAndUnnumbered)
{
    // The panel lies inside a group, so the writer has to look through nested elements to find the
    // pages that panels show.
    ASSERT_EQ(Parse(Document(Pages(
                  "<normalPage id='1' number='1' startTime='00:00.000' endTime='00:01.000'>"
                  "<elements><group><style/><elements><dynamicPanel><style/><states>"
                  "<state name='s' ref='42'/></states></dynamicPanel></elements></group>"
                  "</elements></normalPage>"
                  "<normalPage id='42' number='-1' startTime='00:01.000'>"
                  "<style backgroundColor='#ff123456' backgroundImage='img'/></normalPage>"))),
              0);
    kiv::Page &shown = PageAt(1);
    // Set by hand, so that the last check also covers this field, which the text above does not
    // set.
    shown.backgroundRawImage = "raw";
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    const TiXmlElement *panelPage
        = Xml::Find(document.RootElement(), "pages")->FirstChildElement()->NextSiblingElement();
    ASSERT_NE(panelPage, nullptr);
    EXPECT_EQ(Attr(panelPage, "id"), "42");
    EXPECT_EQ(Attr(panelPage, "number"), "-1");
    // The page was read with a start of 00:01.000, yet as a panel's page it is written with both
    // times empty.
    EXPECT_EQ(Attr(panelPage, "startTime"), "");
    EXPECT_EQ(Attr(panelPage, "endTime"), "");
    EXPECT_EQ(
        Print(*panelPage->FirstChildElement("style")),
        "<style backgroundColor=\"#00ffffff\" x=\"0\" y=\"0\" width=\"1280\" height=\"720\" />");
    // The transparent background without an image belongs to the written text only: after writing,
    // the page in the model must still have its own colour and images.
    EXPECT_EQ(shown.backgroundColor, "#ff123456");
    EXPECT_EQ(shown.backgroundImage, "img");
    EXPECT_EQ(shown.backgroundRawImage, "raw");
}

TEST_F(WriterTest, LayersAreSortedStablyAndRenumberedFromOne)
{
    ASSERT_EQ(Parse(Document(Pages("<normalPage number='1'><slideLayers>"
                                   "<slideLayer id='1' index='5'/><slideLayer id='2' index='2'/>"
                                   "<slideLayer id='3' index='2'/></slideLayers></normalPage>"))),
              0);
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    std::vector<std::string> layers;
    for (const TiXmlElement *layer = Xml::Find(document.RootElement(), "slideLayer"); layer;
         layer = layer->NextSiblingElement())
        layers.push_back(Attr(layer, "id") + ":" + Attr(layer, "index"));
    // Layers 2 and 3 share the index 2 and keep their order from the text, while layer 1 with
    // index 5 goes last. The indexes are then given out anew as 1, 2, 3.
    EXPECT_EQ(layers, (std::vector<std::string> { "2:1", "3:2", "1:3" }));
    // Unlike a panel page's background, the new index stays in the model: layer 1 had 5 before
    // writing and has 3 after it.
    EXPECT_EQ(PageAt(0).GetLayerById(1)->index, 3);
}

TEST_F(WriterTest, VariablesPointsTimersAndStoryMedia)
{
    ASSERT_EQ(Parse(Document(
                  "<variables><variable id='1' name='n' type='number'/>"
                  "<variable id='2' name='t' type='text'/><variable id='3' name='b' type='bool' "
                  "value='1'/></variables><knowledgePoints><point name='k' pos='00:02.000'/>"
                  "</knowledgePoints>"
                  + Pages("<normalPage id='1' number='1'><timers><timer start='00:01.000' "
                          "autoPlaying='1' duration='5'/></timers></normalPage>"))),
              0);
    // Gives the variable a type that has no name in the XML; it is then written with neither type
    // nor value.
    m_courseware.GetVariableManager().GetById(2)->type = 7;
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    // The number was read without a value and is written with 0, and persistent is always spelled
    // out in these entries, although the text never gave it.
    EXPECT_EQ(Print(*Xml::Find(document.RootElement(), "variables")),
              "<variables><variable id=\"1\" name=\"n\" persistent=\"true\" type=\"number\" "
              "value=\"0\" />"
              "<variable id=\"2\" name=\"t\" persistent=\"true\" />"
              "<variable id=\"3\" name=\"b\" persistent=\"true\" type=\"bool\" value=\"1\" "
              "/></variables>");
    EXPECT_EQ(Print(*Xml::Find(document.RootElement(), "knowledgePoints")),
              "<knowledgePoints><point name=\"k\" pos=\"00:02.000\" /></knowledgePoints>");
    // The start goes back to its clock form, and autoPlaying is written as 1, the form in which it
    // is read.
    EXPECT_EQ(
        Print(*Xml::Find(document.RootElement(), "timers")),
        "<timers><timer mediaIndex=\"0\" start=\"00:01.000\" duration=\"5\" autoPlaying=\"1\" />"
        "</timers>");
}

TEST_F(WriterTest, AStoryNamesTheGeneratedResourcesOfItsSlices)
{
    // The primary media stand behind the stories in this text and still reach the first story, so
    // the order of the two elements does not matter. Entries without times give slices here as
    // well.
    ASSERT_EQ(Parse(Document(Pages("<normalPage id='1' number='1'/>")
                             + "<stories><story id='1' res='x'/><story id='2'/></stories>"
                               "<primary><res id='a'/><res id='b'/></primary>")),
              0);
    TiXmlDocument document;
    PlayerParser::SerializeCourseware(document, m_courseware);
    const TiXmlElement *story = Xml::Find(document.RootElement(), "story");
    // The names are collected from the slices and joined with a comma, and the "x" that was read
    // is not written back. The second story has no slices and so gets no res at all.
    EXPECT_EQ(Attr(story, "res"), "a,b");
    EXPECT_EQ(Attr(story->NextSiblingElement(), "res"), "<missing>");
}

} // namespace

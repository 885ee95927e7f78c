/*
 * Checks how media slices and controllers are read from XML and how a story's primary media is
 * written back. The reading tests hand a parsed element to a deserializer and look at the values
 * it filled in. The writing tests share a fixture that builds a courseware in memory: a story of a
 * given length, media in the primary resource manager, then slices that refer to those media by
 * id. The serializer adds its output to a bare element, which is compared as short strings or
 * printed XML.
 */
#include "xmlfixture.h"

#include "parser/mediaxml.h"

#include "model/courseware.h"
#include "model/elementfactorymanager.h"
#include "model/mediaresourcemanager.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/story.h"

#include <string>
#include <vector>

namespace {

// Of the five children, the first and the last survive. 5000 to 5000 is empty, and a missing time
// counts as -1, so a start of 5000 without an end is dropped, as is the pair -1 and -1. An end of
// 2000 with no start passes because 2000 is greater than -1. The element name plays no part, since
// a slice element is kept too.
TEST(MediaResources, KeepOnlySlicesThatEndAfterTheyStart)
{
    Xml xml("<mediaResources>"
            "<mediaResource type='2' startTime='0:00.000' endTime='0:05.000' "
            "maxEndTime='01:00.000' res='r' genRes='g' name='n'/>"
            "<mediaResource startTime='0:05.000' endTime='0:05.000'/>"
            "<mediaResource startTime='0:05.000'/>"
            "<slice/>"
            "<slice endTime='00:02.000'/>"
            "</mediaResources>");
    kiv::MediaResourceManager slices;
    // Reading replaces the old contents: were this entry kept, the count below would be 3.
    slices.AppendPlaceholder(10);
    kivparser::DeserializeMediaResources(xml.Root(), slices);
    ASSERT_EQ(slices.GetCount(), 2);
    const kiv::MediaResource &first = *slices.GetAt(0);
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.endTime, 5000);
    EXPECT_EQ(first.maxEndTime, 60000);
    EXPECT_EQ(first.res, "r");
    EXPECT_EQ(first.genRes, "g");
    EXPECT_EQ(first.name, "n");
    EXPECT_EQ(slices.GetAt(1)->startTime, -1);
    EXPECT_EQ(slices.GetAt(1)->type, 0);
}

class PrimaryMediaTest : public testing::Test
{
protected:
    PrimaryMediaTest()
        : m_courseware(&m_factories)
    {
    }

    // The story's length comes from its page references, so one page running from 0 to length is
    // enough to set it.
    kiv::Story &StoryOfLength(std::int64_t length)
    {
        kiv::Story &story = *m_courseware.AppendStory(0);
        kiv::PageRef reference;
        reference.page = m_courseware.GetPageManager()->NewPage(0);
        reference.startTime = 0;
        reference.endTime = length;
        story.Append(reference);
        return story;
    }

    void AddMedium(const std::string &id)
    {
        // The upper-case extension is deliberate input: the written attribute is expected as mp4.
        m_courseware.GetPrimaryResourceManager().Append(id, "MP4", "", "u/" + id, 9, "t", "media",
                                                        0);
    }

    // The link to a medium is genRes, not res, and nothing here requires that medium to exist,
    // which the tests for unknown slices rely on.
    static void AddSlice(kiv::Story &story, const std::string &genRes, std::int64_t start,
                         std::int64_t end)
    {
        kiv::MediaResource slice;
        slice.genRes = genRes;
        slice.startTime = start;
        slice.endTime = end;
        story.GetPrimaryMedia().Append(slice);
    }

    // Flattens each res child to "id start end mediaStart", so one comparison covers number, order
    // and timing of the entries.
    static std::vector<std::string> Entries(const TiXmlElement &primary)
    {
        std::vector<std::string> entries;
        for (const TiXmlElement *res = primary.FirstChildElement("res"); res;
             res = res->NextSiblingElement("res"))
            entries.push_back(Attr(res, "id") + " " + Attr(res, "startTime") + " "
                              + Attr(res, "endTime") + " " + Attr(res, "mediaStartTime"));
        return entries;
    }

    // Must stay declared before m_courseware, which receives its address on construction: members
    // are built in this order and destroyed in reverse.
    kiv::ElementFactoryManager m_factories;
    kiv::Courseware m_courseware;
};

// With a single slice the entry takes the story's length, not the slice's. The slice lasts 15000
// ms, yet the entry runs from 0 to 60000; only its start, 10000, is used, as the offset into the
// medium.
TEST_F(PrimaryMediaTest, OneSliceSpansTheWholeStory)
{
    kiv::Story &story = StoryOfLength(60000);
    AddMedium("m");
    AddSlice(story, "m", 10000, 25000);
    story.AddControllerNode(0, 30000, true, false);
    TiXmlElement primary("primary");
    kivparser::player::SerializePrimaryMedia(story, &primary);
    EXPECT_EQ(Entries(primary), (std::vector<std::string> { "m 00:00.000 01:00.000 00:10.000" }));
    const TiXmlElement *res = primary.FirstChildElement("res");
    EXPECT_EQ(Attr(res, "extension"), "mp4");
    EXPECT_EQ(Attr(res, "url"), "u/m");
    EXPECT_EQ(Attr(res, "size"), "9");
    EXPECT_EQ(Attr(res, "tag"), "t");
    EXPECT_EQ(Attr(res, "type"), "media");
    // Controllers are nested inside the res element, so a story without a written res has no place
    // for them.
    const TiXmlElement *controller = res->FirstChildElement("controller");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(Print(*controller),
              "<controller startTime=\"00:00.000\" endTime=\"00:30.000\" "
              "visible=\"true\" fullScreen=\"false\" />");
}

// Entries are laid end to end by slice length: a lasts 3500 - 500 = 3000 and fills 0 to 3000, then
// b lasts 4000 and fills 3000 to 7000.
TEST_F(PrimaryMediaTest, SeveralSlicesFollowOneAnotherAndUnknownOnesLeaveAGap)
{
    kiv::Story &story = StoryOfLength(7000);
    AddMedium("a");
    AddMedium("b");
    AddSlice(story, "a", 500, 3500);
    AddSlice(story, "b", 0, 4000);
    TiXmlElement primary("primary");
    kivparser::player::SerializePrimaryMedia(story, &primary);
    EXPECT_EQ(Entries(primary),
              (std::vector<std::string> { "a 00:00.000 00:03.000 00:00.500",
                                          "b 00:03.000 00:07.000 00:00.000" }));

    // Only the medium goes; its slice stays in the story. The 3000 ms of a still count, so b keeps
    // its start and is not pulled forward to 0.
    m_courseware.GetPrimaryResourceManager().Remove("a");
    TiXmlElement gap("primary");
    kivparser::player::SerializePrimaryMedia(story, &gap);
    EXPECT_EQ(Entries(gap), (std::vector<std::string> { "b 00:03.000 00:07.000 00:00.000" }));
}

// Both calls write to the same element, so output from either the empty story or the unknown slice
// would show in the final print.
TEST_F(PrimaryMediaTest, NothingForAnUnknownSingleSliceOrNoSlice)
{
    kiv::Story &story = StoryOfLength(1000);
    TiXmlElement primary("primary");
    kivparser::player::SerializePrimaryMedia(story, &primary);
    AddSlice(story, "missing", 0, 1000);
    kivparser::player::SerializePrimaryMedia(story, &primary);
    EXPECT_EQ(Print(primary), "<primary />");
}

TEST(Controllers, ReadMissingTimesAsUnset)
{
    Xml xml("<controller visible='true'/>");
    // Each variable starts with a value other than the expected one, so the test passes only if
    // the reader assigns all four, including those whose attributes are absent.
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool visible = false;
    bool fullScreen = true;
    kivparser::player::DeserializeController(xml.Root(), start, end, visible, fullScreen);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(fullScreen);
}

} // namespace

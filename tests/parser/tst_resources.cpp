/*
 * Covers the resource table in both directions: reading records from XML, writing them back, and
 * pulling the table and the laser track out of a whole document. The record tests run one
 * attribute string at a time through the reader and check the derived extension and name. The list
 * tests look at how records share a table keyed by id. The document tests go through
 * ParseResources, which returns 0 or -1 and fills a table and a string that the caller owns, so
 * they also pin down what those hold after a failure.
 */
#include "xmlfixture.h"

#include "parser/playerparser.h"
#include "parser/resourcexml.h"

#include "model/resourcemanager.h"

#include <string>

namespace {

struct ResourceCase
{
    // Spliced into a res element whose id is fixed to r; the other two fields are the values
    // expected after reading.
    const char *attributes;
    const char *extension;
    const char *name;
};

class ResourceRecordTest : public testing::TestWithParam<ResourceCase>
{
};

TEST_P(ResourceRecordTest, TakesExtensionsFromUrlsAndCutsFontSuffixes)
{
    Xml xml(std::string("<resources><res id='r' ") + GetParam().attributes + "/></resources>");
    kiv::ResourceManager table;
    kivparser::DeserializeResources(xml.Root(), table);
    // Stops the test here if the record was not stored, since the next lines dereference the
    // lookup.
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetById("r")->extension, GetParam().extension);
    EXPECT_EQ(table.GetById("r")->name, GetParam().name);
}

// An explicit extension wins over the one in the URL, and both are lowered: a.png with JPG gives
// jpg. Without one, the text after the URL's dot is taken, and no dot gives an empty string. A
// name loses .ttf only as an exact lower-case ending, so Font.TTF and font.ttfx stay whole while
// .ttf becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Records, ResourceRecordTest,
    testing::Values(ResourceCase { "url='media/clip.MP4'", "mp4", "" },
                    ResourceCase { "url='media'", "", "" },
                    // The file name is the loading layer's to check; the value stays.
                    ResourceCase { "url='media.old/clip'", "old/clip", "" },
                    ResourceCase { "url='a.png' extension='JPG'", "jpg", "" },
                    ResourceCase { "extension='../x'", "../x", "" },
                    ResourceCase { "name='Font.ttf'", "", "Font" },
                    ResourceCase { "name='a.b.ttf'", "", "a.b" },
                    ResourceCase { "name='.ttf'", "", "" },
                    ResourceCase { "name='Font.TTF'", "", "Font.TTF" },
                    ResourceCase { "name='font.ttfx'", "", "font.ttfx" }));

// A repeated id replaces the whole record instead of merging: the second a has no size, so 12
// becomes 0, and its extension comes from second.jpg. The three records left are a, b and the one
// without an id, which is stored under the empty string. A size that is not a number reads as 0.
TEST(ResourceList, ReadsEveryFieldAndKeepsTheLastOfARepeatedId)
{
    Xml xml("<resources>"
            "<res id='a' extension='png' size='12' url='u1' type='image' name='n' location='3' "
            "tag='t'/>"
            "<item id='b' size='x'/>"
            "<res id='a' url='second.jpg'/>"
            "<res url='no-id'/>"
            "</resources>");
    kiv::ResourceManager table;
    table.Append("stale");
    kivparser::DeserializeResources(xml.Root(), table);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_FALSE(table.Contains("stale"));
    const kiv::Resource &a = *table.GetById("a");
    EXPECT_EQ(a.url, "second.jpg");
    EXPECT_EQ(a.extension, "jpg");
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(table.GetById("b")->size, 0);
    EXPECT_EQ(table.GetById("")->url, "no-id");
}

// Records are appended as b then a but written as a then b, so output does not depend on insertion
// order. An empty name is still written as an attribute.
TEST(ResourceList, WritesSevenAttributesInIdOrderAndLosesTheTag)
{
    kiv::ResourceManager table;
    table.Append("b", "png", "Font", "u/b.png", 5, "tag", "image", 2);
    table.Append("a", "mp3", "", "u/a.mp3", 7, "", "audio", 0);
    TiXmlElement resources("resources");
    kivparser::player::SerializeResources(table, &resources);
    EXPECT_EQ(Print(resources),
              "<resources>"
              "<res id=\"a\" extension=\"mp3\" size=\"7\" url=\"u/a.mp3\" type=\"audio\" name=\"\" "
              "location=\"0\" />"
              "<res id=\"b\" extension=\"png\" size=\"5\" url=\"u/b.png\" type=\"image\" "
              "name=\"Font\" location=\"2\" />"
              "</resources>");
    // Reading the output back shows what a round trip keeps: location survives, while the tag was
    // never written and returns empty.
    kiv::ResourceManager back;
    kivparser::DeserializeResources(&resources, back);
    EXPECT_EQ(back.GetById("b")->tag, "");
    EXPECT_EQ(back.GetById("b")->location, 2);

    TiXmlElement empty("resources");
    kivparser::player::SerializeResources(kiv::ResourceManager(), &empty);
    EXPECT_EQ(Print(empty), "<resources />");
}

struct ParseResourcesCase
{
    const char *text;
    int result;
    int count;
    // The value expected afterwards; "before" means the parser left the caller's string alone.
    const char *laser;
};

class ParseResourcesTest : public testing::TestWithParam<ParseResourcesCase>
{
};

// The table is emptied even on failure, so the stale record never counts. The laser string changes
// only when a laser element is found, and one without res sets it to empty. The root's name is
// free, but courseware must be its child: as the root itself it gives -1. Truncated text gives no
// records, although its one res was complete.
TEST_P(ParseResourcesTest, ReadsOnlyTheListAndTheLaserTrack)
{
    kiv::ResourceManager table;
    table.Append("stale");
    std::string laser = "before";
    EXPECT_EQ(kivparser::PlayerParser::ParseResources(GetParam().text, table, laser),
              GetParam().result);
    EXPECT_EQ(table.GetCount(), GetParam().count);
    EXPECT_EQ(laser, GetParam().laser);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseResourcesTest,
    testing::Values(
        ParseResourcesCase { "<x><courseware><resources><res id='a'/><res id='b'/></resources>"
                             "<addition><laser res='L'/></addition></courseware></x>",
                             0, 2, "L" },
        ParseResourcesCase { "<kiv><courseware><addition><laser/></addition></courseware></kiv>", 0,
                             0, "" },
        ParseResourcesCase { "<kiv><courseware/></kiv>", 0, 0, "before" },
        ParseResourcesCase { "<kiv><other/></kiv>", -1, 0, "before" },
        ParseResourcesCase { "<courseware><resources><res id='a'/></resources></courseware>", -1, 0,
                             "before" },
        ParseResourcesCase { "not xml", -1, 0, "before" },
        ParseResourcesCase { "<kiv><courseware><resources><res id='a'/>", -1, 0, "before" }));

TEST(ParseResources, RefusesDeepDocuments)
{
    std::string text = "<kiv><courseware><resources><res id='a'/></resources>";
    for (int i = 0; i < 300; ++i)
        text += "<g>";
    // Closing every level keeps the text well formed, so the -1 comes from the depth and not from
    // a syntax error as in the truncated case.
    for (int i = 0; i < 300; ++i)
        text += "</g>";
    text += "</courseware></kiv>";
    kiv::ResourceManager table;
    std::string laser;
    EXPECT_EQ(kivparser::PlayerParser::ParseResources(text, table, laser), -1);
    // The valid list ahead of the nesting must not be delivered either: refusal covers the whole
    // document.
    EXPECT_EQ(table.GetCount(), 0);
}

} // namespace

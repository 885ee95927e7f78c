/*
 * Pins down the exact results of the parser's small helpers: reading integers, booleans and texts
 * from XML, converting between milliseconds and minute texts, splitting, joining and replacing
 * strings, and measuring how deep an XML text nests. The larger input sets are tables: a case
 * struct holds the input and the expected result, a fixture class carries it into one TEST_P body,
 * and the INSTANTIATE block lists the rows. Tests that need a parsed element build an Xml, which
 * owns the document the element pointers lead into. No test leaves state behind for another, so
 * rows can be added or moved freely.
 */
#include "xmlfixture.h"

#include "parser/utility.h"
#include "parser/xmlattributes_p.h"
#include "parser/xmltext_p.h"
#include "parser/xmlutility.h"

#include <limits>
#include <string>
#include <vector>

using kivparser::Utility;
using kivparser::XmlUtility;

namespace {

// Both the largest time that can be written as text and the value an overflowing time text
// saturates to.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

struct IntCase
{
    const char *xml;
    int expected;
};

class GetAttrIntTest : public testing::TestWithParam<IntCase>
{
};

// The fallback 7 is returned only when the attribute is absent. One that is present but has no
// leading number gives 0, as with 'px', the empty value and '- 3', where the space parts the sign
// from its digit. Reading skips leading blanks and stops at the first character that is no digit,
// so ' 42px' gives 42. Values beyond int stop at its edge: 2147483648 gives 2147483647.
TEST_P(GetAttrIntTest, ReadsTheLeadingDecimalAndSaturates)
{
    Xml xml(GetParam().xml);
    EXPECT_EQ(XmlUtility::GetAttrInt(xml.Root(), "v", 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GetAttrIntTest,
    testing::Values(IntCase { "<e/>", 7 }, IntCase { "<e v=''/>", 0 },
                    IntCase { "<e v=' 42px'/>", 42 }, IntCase { "<e v='+5'/>", 5 },
                    IntCase { "<e v='-12'/>", -12 }, IntCase { "<e v='px'/>", 0 },
                    IntCase { "<e v='- 3'/>", 0 }, IntCase { "<e v='2147483647'/>", kIntMax },
                    IntCase { "<e v='2147483648'/>", kIntMax },
                    IntCase { "<e v='-2147483649'/>", kIntMin },
                    IntCase { "<e v='99999999999999999999999999'/>", kIntMax },
                    IntCase { "<e v='-99999999999999999999999999'/>", kIntMin }));

// The fallback belongs to the child, not to the attribute: <d/> exists without v and gives 0,
// while an absent child gives 7. The text form takes no fallback and returns an empty string in
// both cases, never null.
TEST(XmlUtility, ChildAttributesTellAMissingChildFromAMissingAttribute)
{
    Xml xml("<e><c v='3' s='x'/><d/></e>");
    EXPECT_EQ(XmlUtility::GetChildAttrInt(xml.Root(), "c", "v", 7), 3);
    EXPECT_EQ(XmlUtility::GetChildAttrInt(xml.Root(), "d", "v", 7), 0);
    EXPECT_EQ(XmlUtility::GetChildAttrInt(xml.Root(), "missing", "v", 7), 7);
    EXPECT_STREQ(XmlUtility::GetChildAttrChar(xml.Root(), "c", "s"), "x");
    EXPECT_STREQ(XmlUtility::GetChildAttrChar(xml.Root(), "d", "s"), "");
    EXPECT_STREQ(XmlUtility::GetChildAttrChar(xml.Root(), "missing", "s"), "");
}

// A present attribute decides by itself: anything but the lower-case word true is false, even an
// empty value and even when the fallback is true. That is why the loop passes true as the
// fallback, as passing false would hide a mix-up.
TEST(XmlUtility, BooleansAreExactlyTrue)
{
    Xml xml("<e a='true' b='TRUE' c='1' d='yes' f=''/>");
    EXPECT_TRUE(XmlUtility::GetAttrBoolean(xml.Root(), "a", false));
    for (const char *name : { "b", "c", "d", "f" })
        EXPECT_FALSE(XmlUtility::GetAttrBoolean(xml.Root(), name, true)) << name;
    EXPECT_TRUE(XmlUtility::GetAttrBoolean(xml.Root(), "missing", true));
    EXPECT_FALSE(XmlUtility::GetAttrBoolean(xml.Root(), "missing", false));
    EXPECT_TRUE(XmlUtility::ExistAttr(xml.Root(), "f"));
    EXPECT_FALSE(XmlUtility::ExistAttr(xml.Root(), "missing"));
}

// The readers take an element's attributes gathered at once; every answer must be the one
// the element's own look-up gives, beyond the attributes gathered too.
TEST(XmlAttributes, AnswerAsTheElementsOwnLookUp)
{
    // Forty attributes, a0 to a39, so the names probed below include ones late in a long list, and
    // a40 is the first that does not exist.
    std::string many = "<e";
    for (int i = 0; i < 40; ++i)
        many += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    many += "/>";
    for (const std::string &text :
         { std::string("<e/>"), std::string("<e id='7' idx='x' i='' b='true' n=' 12px'/>"),
           many }) {
        Xml xml(text);
        // Points into the document owned by xml, so it must not be used after the loop body ends.
        const TiXmlElement *element = xml.Root();
        const kivparser::XmlAttributes attributes(element);
        for (const char *name :
             { "id", "idx", "i", "b", "n", "missing", "", "a0", "a31", "a32", "a39", "a40" }) {
            // Compares pointers, not characters: Find has to hand out the element's own string,
            // and null for an absent name. The name idx next to id and i catches a match on a mere
            // prefix.
            EXPECT_EQ(attributes.Find(name), element->Attribute(name)) << text << " " << name;
            EXPECT_EQ(attributes.Has(name), XmlUtility::ExistAttr(element, name)) << name;
            EXPECT_STREQ(attributes.Text(name), XmlUtility::GetAttrChar(element, name)) << name;
            EXPECT_EQ(attributes.Int(name, -3), XmlUtility::GetAttrInt(element, name, -3)) << name;
            // Both fallbacks are needed: with a single one, an absent attribute could not be told
            // from one that happens to hold the same value.
            for (const bool fallback : { false, true })
                EXPECT_EQ(attributes.Boolean(name, fallback),
                          XmlUtility::GetAttrBoolean(element, name, fallback))
                    << name;
        }
    }
    // A null element is accepted and acts like an element without attributes, so callers can pass
    // on a failed look-up.
    const kivparser::XmlAttributes none(nullptr);
    EXPECT_EQ(none.Find("id"), nullptr);
    EXPECT_EQ(none.Int("id", 5), 5);
}

TEST(XmlUtility, NodeTextsAndChildNodes)
{
    TiXmlElement element("e");
    // The last argument chooses the form: false writes escaped text, true writes a CDATA section.
    // Reading gives back the same characters either way.
    XmlUtility::SetChildNode(&element, "plain", "a<b", false);
    XmlUtility::SetChildNode(&element, "raw", "x]y", true);
    XmlUtility::SetChildNode(&element, "number", -17);
    XmlUtility::SetAttrBoolean(&element, "flag", false);
    EXPECT_EQ(Print(element),
              "<e flag=\"false\"><plain>a&lt;b</plain><raw><![CDATA[x]y]]></raw>"
              "<number>-17</number></e>");
    EXPECT_STREQ(XmlUtility::GetChildNodeChar(&element, "plain"), "a<b");
    EXPECT_STREQ(XmlUtility::GetChildNodeChar(&element, "raw"), "x]y");
    EXPECT_EQ(XmlUtility::GetChildNodeInt(&element, "number"), -17);
    EXPECT_EQ(XmlUtility::GetChildNodeInt(&element, "missing"), 0);
    EXPECT_STREQ(XmlUtility::GetChildNodeChar(&element, "missing"), "");
    EXPECT_EQ(XmlUtility::GetNodeInt(element.FirstChildElement("number")), -17);
    // The element's children are elements and not text, so it has no text of its own; the texts of
    // its children are not gathered.
    EXPECT_STREQ(XmlUtility::GetNodeChar(&element), "");
}

struct TimeCase
{
    std::int64_t msecs;
    const char *text;
};

class TimeTextTest : public testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeTextTest, WritesAndReadsBack)
{
    EXPECT_EQ(Utility::MsecsToString(GetParam().msecs), GetParam().text);
    // Negative times are all written as an empty text, which reads back as -1, so -5000 does not
    // survive the round trip.
    EXPECT_EQ(Utility::StringToMsecs(GetParam().text),
              GetParam().msecs < 0 ? -1 : GetParam().msecs);
}

// Minutes are the largest unit and grow past two digits instead of turning into hours: 3600000 is
// 60:00.000. For 65432, one minute leaves 5432, which gives 01:05.432. The last row takes the
// largest 64-bit value, whose 153722867280912 whole minutes leave 55807 ms.
INSTANTIATE_TEST_SUITE_P(Times, TimeTextTest,
                         testing::Values(TimeCase { -1, "" }, TimeCase { -5000, "" },
                                         TimeCase { 0, "00:00.000" }, TimeCase { 999, "00:00.999" },
                                         TimeCase { 65432, "01:05.432" },
                                         TimeCase { 3600000, "60:00.000" },
                                         TimeCase { 6000000, "100:00.000" },
                                         TimeCase { kMax, "153722867280912:55.807" }));

struct ReadTimeCase
{
    const char *text;
    std::int64_t expected;
};

class StringToMsecsTest : public testing::TestWithParam<ReadTimeCase>
{
};

// The five parts are minutes, a colon, seconds, a dot and milliseconds. Blanks around them and
// text after the last one are ignored, but a missing part or another separator gives -1.
TEST_P(StringToMsecsTest, ReadsFiveParts)
{
    EXPECT_EQ(Utility::StringToMsecs(GetParam().text), GetParam().expected);
}

// The last part is a count of milliseconds and not a decimal fraction: 1:5.5 is 60000 + 5000 + 5 =
// 65005. A minute or second part of exactly -1 makes the whole result -1, while -2 minutes count
// as -120000. The row with 35791395 minutes is the first whose length in seconds, 2147483700, no
// longer fits a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringToMsecsTest,
    testing::Values(
        ReadTimeCase { "5:07.250", 5 * 60000 + 7 * 1000 + 250 }, ReadTimeCase { "1:5.5", 65005 },
        ReadTimeCase { "0:01.5", 1005 }, ReadTimeCase { " 1 : 02 . 003 tail", 62003 },
        ReadTimeCase { "1.05.000", -1 }, ReadTimeCase { "1:00:00.000", -1 },
        ReadTimeCase { "1:05", -1 }, ReadTimeCase { "x", -1 }, ReadTimeCase { "-1:00.000", -1 },
        ReadTimeCase { "-2:00.000", -120000 }, ReadTimeCase { "0:-1.500", -1 },
        // Overflowing parts saturate instead of wrapping.
        ReadTimeCase { "99999999999999999999:00.000", kMax },
        ReadTimeCase { "35791395:00.000", 35791395LL * 60000 },
        ReadTimeCase { "0:9223372036854775807.9223372036854775807", kMax },
        // Each part is read exactly up to the 64-bit edge.
        ReadTimeCase { "0:00.9223372036854775806", kMax - 1 },
        ReadTimeCase { "0:00.9223372036854775808", kMax },
        ReadTimeCase { "0:00.922337203685477580", 922337203685477580 },
        ReadTimeCase { "0:00.-9223372036854775807", -kMax },
        ReadTimeCase { "0:00.-9223372036854775809", std::numeric_limits<std::int64_t>::min() },
        ReadTimeCase { "-99999999999999999999:00.000", std::numeric_limits<std::int64_t>::min() }));

struct SplitCase
{
    const char *text;
    // The result is filled up with zeros to at least this many values.
    int minCount;
    // Reading stops one value short of this number, so a limit of 5 keeps at most 4.
    int limit;
    std::vector<int> expected;
};

class SplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, ReadsBelowTheLimitAndPads)
{
    // Starts with a leftover value to show that Split replaces the old contents instead of
    // appending.
    std::vector<int> values { 99 };
    Utility::Split(GetParam().text, values, GetParam().minCount, GetParam().limit);
    EXPECT_EQ(values, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, SplitTest,
                         testing::Values(SplitCase { "-1,0,7", 0, 1000, { -1, 0, 7 } },
                                         SplitCase { "", 4, 5, { 0, 0, 0, 0 } },
                                         SplitCase { "1,2,3,4,5,6", 4, 5, { 1, 2, 3, 4 } },
                                         SplitCase { "5,6", 4, 5, { 5, 6, 0, 0 } },
                                         SplitCase { "7", 2, 3, { 7, 0 } },
                                         SplitCase { "1,2,3", 2, 3, { 1, 2 } },
                                         SplitCase { " 1 ; 2", 0, 1000, { 1, 2 } },
                                         SplitCase { "99999999999", 0, 1000, { kIntMax } },
                                         SplitCase { "", 0, 1000, {} }));

// The limit of 1000 lets 999 values through, here 0 to 998, and drops the remaining 201 without an
// error.
TEST(Split, StopsAtNineHundredNinetyNineValues)
{
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text += std::to_string(i) + ",";
    std::vector<int> values;
    Utility::Split(text, values, 0, 1000);
    // An assertion that ends the test, because back() must not be called on an empty vector.
    ASSERT_EQ(values.size(), 999u);
    EXPECT_EQ(values.back(), 998);
}

TEST(Join, SeparatesWithCommas)
{
    EXPECT_EQ(Utility::Join({ -1, 0, 7 }), "-1,0,7");
    EXPECT_EQ(Utility::Join({}), "");
    EXPECT_EQ(Utility::Join({ 1, 2, 3 }), "1,2,3");
}

struct SplitStringCase
{
    const char *text;
    const char *delimiters;
    std::vector<std::string> expected;
};

// Leading and doubled delimiters give empty pieces, but a trailing one adds none, and an empty
// text gives no pieces at all. Each character of the delimiters can cut. With ",;" the text
// a,xb;yc is cut at index 1 and reading goes on at 3, then it is cut at 4 and goes on at 6, so x
// and y are skipped.
class SplitStringTest : public testing::TestWithParam<SplitStringCase>
{
};

TEST_P(SplitStringTest, CutsAtDelimiters)
{
    std::vector<std::string> pieces { "old" };
    Utility::SplitString(GetParam().text, GetParam().delimiters, pieces);
    EXPECT_EQ(pieces, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitStringTest,
                         testing::Values(SplitStringCase { "a,b", ",", { "a", "b" } },
                                         SplitStringCase { ",a", ",", { "", "a" } },
                                         SplitStringCase { "a,,b", ",", { "a", "", "b" } },
                                         SplitStringCase { "a,b,", ",", { "a", "b" } },
                                         SplitStringCase { "", ",", {} },
                                         SplitStringCase { "a;b", ";", { "a", "b" } },
                                         SplitStringCase { "a,b", "", { "a,b" } },
                                         // The next piece starts the delimiter's length on.
                                         SplitStringCase { "a,xb;yc", ",;", { "a", "b", "c" } }));

// The search goes on behind the inserted text; otherwise replacing a with aa would find its own
// output again and not end. An empty search text matches nothing and leaves the string alone. The
// address check shows that the string is changed in place and returned by reference.
TEST(Replace, NeverSearchesInsertedText)
{
    std::string text = "a-b-c";
    EXPECT_EQ(&Utility::Replace(text, "-", "+"), &text);
    EXPECT_EQ(text, "a+b+c");
    text = "aa";
    EXPECT_EQ(Utility::Replace(text, "a", "aa"), "aaaa");
    EXPECT_EQ(Utility::Replace(text, "", "x"), "aaaa");
}

// Writes all openings before all closings, so the nesting depth equals the first argument: a depth
// of 2 gives <a><a></a></a>.
std::string Nested(int depth, const std::string &open, const std::string &close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// One element with that many attributes, each with its own name.
std::string WithAttributes(int count, const std::string &value = "")
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='" + value + "'";
    return text + "/>";
}

struct DepthCase
{
    // A std::string and not a char pointer, because one row holds a null character and the scan is
    // given the length.
    std::string text;
    int expected;
};

class NestingDepthTest : public testing::TestWithParam<DepthCase>
{
};

// The largest int stands for a refused text, so any depth limit a caller compares with turns it
// down.
TEST_P(NestingDepthTest, BoundsWhatTinyXmlBuilds)
{
    const std::string &text = GetParam().text;
    EXPECT_EQ(kivparser::ScanNestingDepth(text.data(), text.size()), GetParam().expected) << text;
}

// Depth is the longest chain of open elements, so siblings do not add up. Tags inside quotes,
// comments, CDATA sections and processing instructions do not count, and a stray end tag does not
// push the depth below zero. Broken UTF-8 sequences and unfinished character references are
// refused. The scan ends at a null character: the 23-byte row gives 2, although <d/> behind it
// would make 3. Attributes are limited to 1024 for each element, not for the text, and equals
// signs inside a value are not taken for attributes.
INSTANTIATE_TEST_SUITE_P(
    Texts, NestingDepthTest,
    testing::Values(
        DepthCase { "<a><b/><c><d/></c></a>", 3 },
        DepthCase { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b/></a>", 2 },
        DepthCase { "<a x='/>' y=\"</a>\"><b/></a>", 2 },
        DepthCase { "<a><!-- <b><c> --><![CDATA[<b><c>]]><d/></a>", 2 },
        DepthCase { "<a><!DOCTYPE x><?pi <b> ?><1></a>", 1 }, DepthCase { "</x><a/>", 1 },
        DepthCase { "\xEF\xBB\xBF<a><\xC3\xA9/></a>", 2 },
        DepthCase { Nested(300, "<a>", "</a>"), 300 },
        DepthCase { "<a x=\"unterminated><b><c>", 1 },
        // A declaration whose end TinyXML could place elsewhere is refused.
        DepthCase { "<?xml version=\"a>b\"?><a/>", std::numeric_limits<int>::max() },
        DepthCase { "<a><?xml a='x version=\"' ?></a>", std::numeric_limits<int>::max() },
        DepthCase { "<?xml version=\"1.0\"?><a>x\xDF<b/></a>", std::numeric_limits<int>::max() },
        DepthCase { "<a>\xE6\x97\xA5<b/></a>", 2 },
        DepthCase { "<a>\xE6\x97", std::numeric_limits<int>::max() },
        DepthCase { "<a b='&#x41;&#65;&amp;'><c>&#x4a;</c></a>", 2 },
        DepthCase { "<a b='&#x><a><a><a>&#x41;'/>", std::numeric_limits<int>::max() },
        DepthCase { "<a>&#12</a>", std::numeric_limits<int>::max() },
        DepthCase { std::string("<a><b/>\0<c><d/></c></a>", 23), 2 },
        DepthCase { WithAttributes(1024), 1 },
        DepthCase { WithAttributes(1025), std::numeric_limits<int>::max() },
        DepthCase { "<r>" + WithAttributes(1024) + WithAttributes(1024) + "</r>", 2 },
        DepthCase { "<a b='" + std::string(5000, '=') + "'/>", 1 }));

TEST(ParseXmlText, RefusesDeepNullAndDamagedTexts)
{
    TiXmlDocument document;
    EXPECT_FALSE(kivparser::ParseXmlText(nullptr, 0, document));
    // One level above the deepest text accepted, 256. The document must come out without a root,
    // so a refused text leaves no partial tree.
    const std::string deep = Nested(257, "<a>", "</a>");
    EXPECT_FALSE(kivparser::ParseXmlText(deep.data(), deep.size(), document));
    EXPECT_EQ(document.RootElement(), nullptr);
    // Shallow enough for the depth limit, but b is never closed, so the refusal has to come from
    // the parse.
    const std::string cut = "<a><b></a>";
    TiXmlDocument damaged;
    EXPECT_FALSE(kivparser::ParseXmlText(cut.data(), cut.size(), damaged));
    const std::string limit = Nested(256, "<a>", "</a>");
    TiXmlDocument good;
    EXPECT_TRUE(kivparser::ParseXmlText(limit.data(), limit.size(), good));
    EXPECT_NE(good.RootElement(), nullptr);
}

// Each text stops where a decoder would want to read on: a three-byte sequence with only its lead
// byte, a reference without its semicolon, one without digits, and a byte order mark lacking its
// third byte.
TEST(ParseXmlText, TextEndingInsideASequenceOrEntityStaysInsideTheBuffer)
{
    // Cut right after a UTF-8 lead byte and inside an entity: ASan watches the reads.
    for (const std::string &text : { std::string("<a>\xE6"), std::string("<a>&#x4"),
                                     std::string("<a b='&#"), std::string("\xEF\xBB") }) {
        TiXmlDocument document;
        EXPECT_FALSE(kivparser::ParseXmlText(text.data(), text.size(), document)) << text;
    }
}

} // namespace

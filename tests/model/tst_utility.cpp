/*
 * Tests the id, text and time helpers of Utility, for the most part with tables of inputs and
 * expected results. The id test compares with a clock value taken during static initialization.
 * Time results that leave the 64-bit range are expected to stop at kMax or kMin instead of
 * wrapping around.
 */
#include "model/utility.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

using kiv::Utility;

namespace {

// Taken before main, so before the model's counters start.
const std::time_t kProcessStart = std::time(nullptr);

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(UniqueIds, CountUpFromTheClockByOne)
{
    const int first = Utility::GenUniqueId();
    // Just a lower bound, because the counter may start in a later second than kProcessStart. The
    // next two ids are exact, so nothing may draw an id in between.
    EXPECT_GE(static_cast<std::int64_t>(first), static_cast<std::int64_t>(kProcessStart) + 1);
    EXPECT_EQ(Utility::GenUniqueId(), first + 1);
    EXPECT_EQ(Utility::GenUniqueId(), first + 2);
}

struct ReplaceCase
{
    const char *text;
    const char *from;
    const char *to;
    const char *expected;
};

class ReplaceTest : public testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceTest, ReplacesLeftToRightNeverInsideInsertedText)
{
    std::string text = GetParam().text;
    std::string &result = Utility::Replace(text, GetParam().from, GetParam().to);
    // The text is changed in place and returned by reference, not copied.
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, GetParam().expected);
}

// In aaaa two matches become aa; scanning the inserted text again would shrink it to a. For aba
// such a rescan would never end. In aaa the leftmost match wins, hence ba and not ab.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceTest,
                         testing::Values(ReplaceCase { "aaaa", "aa", "a", "aa" },
                                         ReplaceCase { "aba", "a", "aa", "aabaa" },
                                         ReplaceCase { "abc", "", "x", "abc" },
                                         ReplaceCase { "abc", "d", "x", "abc" },
                                         ReplaceCase { "aaa", "aa", "b", "ba" },
                                         ReplaceCase { "", "a", "b", "" }));

TEST(ToLower, MapsAsciiLettersOnly)
{
    // The signs @, [, ` and { are the direct neighbours of the letter ranges, so a bound that is
    // off by one shows up.
    EXPECT_EQ(Utility::ToLower("AbC-Z@[`{09"), "abc-z@[`{09");
    // Bytes above 0x7F pass through unchanged, which keeps multi-byte UTF-8 characters intact.
    EXPECT_EQ(Utility::ToLower("\xC3\x84X"), "\xC3\x84x");
}

struct RtlCase
{
    const char *name;
    const char *text;
    const char *expected;
};

class CompatibilityRtlTest : public testing::TestWithParam<RtlCase>
{
};

TEST_P(CompatibilityRtlTest, TurnsRightAlignmentIntoDirectionForArabicFonts)
{
    EXPECT_EQ(Utility::CompatibilityRTL(GetParam().text), GetParam().expected);
}

// One listed font name converts every right alignment, even in the second paragraph, which names
// no font. A direction that is already present prevents the change, and the font name must match
// in case.
INSTANTIATE_TEST_SUITE_P(
    Texts, CompatibilityRtlTest,
    testing::Values(
        RtlCase {
            "BothAlignmentsReplaced",
            "<p align=\"right\" style=\"font-family:'Noto Naskh Arabic'\">a</p>"
            "<p align=\"right\">b</p>",
            "<p dir='rtl' style=\"font-family:'Noto Naskh Arabic'\">a</p><p dir='rtl'>b</p>" },
        RtlCase { "BoldVariantCounts", "Simplified Arabic Bold align=\"right\"",
                  "Simplified Arabic Bold dir='rtl'" },
        RtlCase { "DirectionAlreadyThere", "Noto Kufi Arabic align=\"right\" dir='rtl'",
                  "Noto Kufi Arabic align=\"right\" dir='rtl'" },
        RtlCase { "OtherFamily", "Noto Sans align=\"right\"", "Noto Sans align=\"right\"" },
        RtlCase { "LowerCaseFamily", "noto naskh arabic align=\"right\"",
                  "noto naskh arabic align=\"right\"" },
        RtlCase { "NotAligned", "Noto Naskh Arabic align=\"left\"",
                  "Noto Naskh Arabic align=\"left\"" }),
    [](const testing::TestParamInfo<RtlCase> &info) { return info.param.name; });

struct TimeCase
{
    std::int64_t a;
    std::int64_t b;
    std::int64_t sum;
    std::int64_t difference;
    std::int64_t product;
};

class TimeArithmeticTest : public testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeArithmeticTest, SaturatesAtTheLimits)
{
    const TimeCase &c = GetParam();
    EXPECT_EQ(Utility::AddTimes(c.a, c.b), c.sum);
    EXPECT_EQ(Utility::SubtractTimes(c.a, c.b), c.difference);
    EXPECT_EQ(Utility::MultiplyTimes(c.a, c.b), c.product);
}

// The negative range reaches one further than the positive. So kMax times -1 is exactly -kMax, but
// kMin times -1 would be kMax + 1 and stops at kMax. Likewise -kMax minus 2 is one below kMin and
// stops there.
INSTANTIATE_TEST_SUITE_P(Values, TimeArithmeticTest,
                         testing::Values(TimeCase { 1000, 250, 1250, 750, 250000 },
                                         TimeCase { kMax, 1, kMax, kMax - 1, kMax },
                                         TimeCase { kMin, 1, kMin + 1, kMin, kMin },
                                         TimeCase { kMax, -1, kMax - 1, kMax, -kMax },
                                         TimeCase { kMin, -1, kMin, kMin + 1, kMax },
                                         TimeCase { kMax, kMax, kMax, 0, kMax },
                                         TimeCase { -kMax, 2, 2 - kMax, kMin, kMin }));

} // namespace

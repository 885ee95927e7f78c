// The preferences the host keeps between players: what the JSON reader takes, what it keeps
// out, and that writing and reading back keeps all four.
#include "playersettings.h"

#include <gtest/gtest.h>

using kivqplayer::PlayerSettings;

namespace {

// The text handed to the reader, followed by the four preferences expected afterwards. The name
// ends up in the test's name and must be unique in the table.
struct Reading
{
    const char *name;
    const char *json;
    double speed;
    int line;
    bool translation;
    bool knowledgeGuide;
};

class ReadJson : public testing::TestWithParam<Reading>
{
};

// A new object is built for each row, so a value that the reader refuses shows up as the default
// and not as something left by another row.
TEST_P(ReadJson, TakesOnlyValidValues)
{
    const Reading &c = GetParam();
    const PlayerSettings settings(QString::fromUtf8(c.json));
    EXPECT_DOUBLE_EQ(settings.speed(), c.speed);
    EXPECT_EQ(settings.serviceLineIndex(), c.line);
    EXPECT_EQ(settings.isTranslationOpened(), c.translation);
    EXPECT_EQ(settings.isKnowledgeGuideVisible(), c.knowledgeGuide);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadJson,
    testing::Values(Reading { "empty", "", 1.0, 0, false, false },
                    Reading { "malformed", "{\"speed\":1.5", 1.0, 0, false, false },
                    Reading { "array", "[{\"speed\":1.5}]", 1.0, 0, false, false },
                    Reading { "emptyObject", "{}", 1.0, 0, false, true },
                    Reading { "speedAtLowerBound", "{\"speed\":0.1}", 1.0, 0, false, true },
                    Reading { "speedHalf", "{\"speed\":0.5}", 0.5, 0, false, true },
                    Reading { "speedTwo", "{\"speed\":2.0}", 2.0, 0, false, true },
                    Reading { "speedAtUpperBound", "{\"speed\":2.00001}", 1.0, 0, false, true },
                    Reading { "speedAsText", "{\"speed\":\"1.5\"}", 1.0, 0, false, true },
                    Reading { "lineTwo", "{\"playerUrlIndex\":2}", 1.0, 2, false, true },
                    Reading { "lineThree", "{\"playerUrlIndex\":3}", 1.0, 0, false, true },
                    Reading { "lineNegative", "{\"playerUrlIndex\":-1}", 1.0, 0, false, true },
                    Reading { "flags", "{\"translationOpened\":true,\"KnowledgeTip\":false}", 1.0,
                              0, true, false },
                    Reading { "flagsOfWrongType", "{\"translationOpened\":1,\"KnowledgeTip\":0}",
                              1.0, 0, false, true }),
    [](const testing::TestParamInfo<Reading> &info) { return std::string(info.param.name); });

TEST(PlayerSettings, RejectedValuesKeepTheCurrentOnes)
{
    PlayerSettings settings(QStringLiteral("{\"speed\":1.5,\"playerUrlIndex\":2}"));
    settings.deserialize(QStringLiteral("{\"speed\":5,\"playerUrlIndex\":7}"));
    EXPECT_DOUBLE_EQ(settings.speed(), 1.5);
    EXPECT_EQ(settings.serviceLineIndex(), 2);
    settings.deserialize(QStringLiteral("not json"));
    EXPECT_DOUBLE_EQ(settings.speed(), 1.5);
}

// The empty text matters because it leaves the knowledge guide hidden. An absent KnowledgeTip
// would read back as true, so the writer has to put the false into its output for the second
// object to match the first.
TEST(PlayerSettings, WritingAndReadingBackKeepsThePreferences)
{
    for (const char *json : { "",
                              "{\"speed\":1.25,\"translationOpened\":true,"
                              "\"KnowledgeTip\":true,\"playerUrlIndex\":1}" }) {
        const PlayerSettings first(QString::fromUtf8(json));
        const QString text = first.serialize();
        EXPECT_FALSE(text.contains(QLatin1Char(' '))) << text.toStdString();
        const PlayerSettings second(text);
        EXPECT_DOUBLE_EQ(second.speed(), first.speed());
        EXPECT_EQ(second.isTranslationOpened(), first.isTranslationOpened());
        EXPECT_EQ(second.isKnowledgeGuideVisible(), first.isKnowledgeGuideVisible());
        EXPECT_EQ(second.serviceLineIndex(), first.serviceLineIndex());
        // Writing the second object again must give the same text, so repeated saving does not
        // alter what is stored.
        EXPECT_EQ(second.serialize(), text);
    }
}

// The user id, access token and signature are set first, yet the text holds just the four
// preferences. A new field in the settings must therefore not slip into the serialized form
// unnoticed. The members come sorted by name, and speed 1.0 is written as 1.
TEST(PlayerSettings, OnlyThePreferencesTravel)
{
    PlayerSettings settings;
    settings.setUserId(QStringLiteral("u1"));
    settings.setAccessToken(QStringLiteral("token"));
    settings.setUserSign(QStringLiteral("sign"));
    EXPECT_EQ(settings.serialize(),
              QStringLiteral("{\"KnowledgeTip\":false,\"playerUrlIndex\":0,\"speed\":1,"
                             "\"translationOpened\":false}"));
}

// The setter takes any text, and validity is asked for separately afterwards. Letter case counts:
// "IT" is valid but "it" is not, so lowercasing the code before the check would break Italian.
TEST(PlayerSettings, CoursewareLanguageValidity)
{
    PlayerSettings settings;
    EXPECT_EQ(settings.coursewareLang(), QStringLiteral("en"));
    const std::pair<const char *, bool> cases[]
        = { { "", false }, { "it", false }, { "en", true }, { "IT", true }, { "de", true } };
    for (const auto &[lang, valid] : cases) {
        settings.setCoursewareLang(QString::fromLatin1(lang));
        EXPECT_EQ(settings.isCoursewareLangValid(), valid) << lang;
    }
}

} // namespace

// The report payloads: exact texts, member names and JSON types, and 64-bit values intact.
#include "bidata.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using kivqplayer::BIData;

namespace {

// One row of the table: text is the finished payload, already produced by a builder call, and
// expected is the exact text it must equal. The name becomes part of the test's name, so it has to
// be unique in the table and made of letters, digits or underscores.
struct Payload
{
    const char *name;
    QString text;
    const char *expected;
};

class Payloads : public testing::TestWithParam<Payload>
{
};

TEST_P(Payloads, AreCompactWithSortedMembers)
{
    // The whole text is compared, not the parsed object, so a space, another member order or a
    // number sent as a string fails the row.
    EXPECT_EQ(GetParam().text.toStdString(), GetParam().expected);
}

// The builders run while GoogleTest collects the parameters, before any test body starts. Rows
// with two numbers use different ones so that swapped arguments show: getValueStop("c1", 9, 7)
// must give studyTime 9 and currentTime 7.
INSTANTIATE_TEST_SUITE_P(
    Builders, Payloads,
    testing::Values(
        Payload { "defaultPayload", BIData::getValueDefual("c1", 5000),
                  R"({"currentTime":5000,"lessonId":"c1"})" },
        Payload { "beforeAnyOpen", BIData::getValueDefual("", 0),
                  R"({"currentTime":0,"lessonId":""})" },
        Payload { "speed", BIData::getValueSpeed("c1", 1.5, 7),
                  R"({"currentTime":7,"lessonId":"c1","speed":1.5})" },
        Payload { "screen", BIData::getValueScreen("c1", true, 7),
                  R"({"currentTime":7,"lessonId":"c1","screen":true})" },
        Payload { "play", BIData::getValuePlay("c1", 7, 1),
                  R"({"currentTime":7,"lessonId":"c1","playEnv":1})" },
        Payload { "stop", BIData::getValueStop("c1", 9, 7),
                  R"({"currentTime":7,"lessonId":"c1","studyTime":9})" },
        Payload { "error", BIData::getValueErrData("c1", "Play \"exception\""),
                  R"({"errData":"Play \"exception\"","lessonId":"c1"})" },
        Payload { "url", BIData::getValueUrl("https://h/a.mp4", 3),
                  R"({"currentTime":3,"url":"https://h/a.mp4"})" },
        Payload { "studyTime", BIData::getStudyTime("c1", 60000),
                  R"({"lessonId":"c1","studyTime":60000})" },
        Payload { "activity", BIData::getRemainTime("c1", 61000),
                  R"({"activityTime":61000,"lessonId":"c1"})" },
        Payload { "knowledgePoints", BIData::getKnowledgePointVisibleInfo("c1", 2, 1, 5),
                  R"({"currentTime":5,"hideTimes":1,"lessonId":"c1","showTimes":2})" },
        Payload { "widgetKey", BIData::getWidgetKeyInfo(2, 4, "c1", 0, "ok"),
                  R"({"bizId":"c1","bizType":4,"errCode":0,"errMsg":"ok","sceneType":2})" },
        Payload {
            "widgetOpen", BIData::getWidgetOpenCloseString("w", 2, 4, "c1", 1, ""),
            R"({"bizId":"c1","bizType":4,"ctxId":"w","errCode":1,"errMsg":"","sceneType":2})" },
        Payload { "widgetInvoke", BIData::getWidgetInvokeString("w", 2, 4, "c1", "close"),
                  R"({"bizId":"c1","bizType":4,"ctxId":"w","method":"close","sceneType":2})" }),
    [](const testing::TestParamInfo<Payload> &info) { return std::string(info.param.name); });

// 1700000000123 needs more than 32 bits, so a builder that narrowed it to int would fail here. It
// lies well below 2^53, so it also stays exact if JSON holds it as a double.
TEST(BIData, LongMillisecondsSurvive)
{
    const qint64 ms = 1700000000123;
    const QJsonObject object
        = QJsonDocument::fromJson(BIData::getValueStop("c1", ms, ms).toUtf8()).object();
    EXPECT_EQ(object.value("studyTime").toVariant().toLongLong(), ms);
    EXPECT_EQ(object.value("currentTime").toVariant().toLongLong(), ms);
}

// These strings are identifiers that travel with the reports; pinning the literals makes an
// accidental rename of a value fail here.
TEST(BIData, Keys)
{
    EXPECT_EQ(BIData::kOnclickPlay, "10000101");
    EXPECT_EQ(BIData::kEventUrlPlay, "10000112");
    EXPECT_EQ(BIData::kWidgetLoadUrl, "widget_app_open");
    EXPECT_EQ(BIData::kRemainTime, "kiv_player_activity_time");
    EXPECT_EQ(BIData::kOnClickKnowledgePointHide, "pc_knowledge_point_hide");
}

} // namespace

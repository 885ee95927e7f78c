// The text, URL, JSON and script helpers, and the courseware information record.
#include "coursewareinfo.h"
#include "script.h"
#include "utility.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivqbase;

namespace {

// Runs small helpers on fixed inputs and compares what they return with answers written beside
// them. Inputs of one shape sit in tables of the three case structs, whose loops print the failing
// input; single checks stand alone. The tests share no state and need no order, and the one that
// needs files makes its own temporary folder. The record is read from JSON, written back and read
// again, which holds both directions to each other.
struct TextCase
{
    const char *input;
    const char *expected;
};

struct SpliceCase
{
    const char *base;
    const char *url;
    const char *expected;
};

struct MillisCase
{
    const char *text;
    int expected;
};

} // namespace

TEST(Utility, FormatUrl)
{
    for (const TextCase &c :
         std::initializer_list<TextCase> { { "http://host//a//b", "http://host/a/b" },
                                           { "https://host/a///b", "https://host/a/b" },
                                           { "http://host/a", "http://host/a" },
                                           { "file:///tmp//x", "file:///tmp/x" },
                                           { "", "" } }) {
        EXPECT_EQ(utility::formatUrl(c.input), QString(c.expected)) << c.input;
    }
}

TEST(Utility, FileNameAndSplice)
{
    EXPECT_EQ(utility::fileNameFromUrl("http://h/a/b.mp3"), QString("b.mp3"));
    EXPECT_EQ(utility::fileNameFromUrl("plain"), QString("plain"));
    // Qt compares a null and an empty QString as equal, so either passes for a URL that ends in a
    // slash.
    EXPECT_EQ(utility::fileNameFromUrl("dir/"), QString());
    // One slash joins the parts, whether the base, the URL or neither brings it. A URL with its
    // own scheme, even in upper case, replaces the base, and an empty side gives back the other.
    for (const SpliceCase &c :
         std::initializer_list<SpliceCase> { { "http://cdn", "a/b", "http://cdn/a/b" },
                                             { "http://cdn/", "a", "http://cdn/a" },
                                             { "http://cdn", "/a", "http://cdn/a" },
                                             { "http://cdn", "HTTPS://other/x", "HTTPS://other/x" },
                                             { "", "a", "a" },
                                             { "http://cdn", "", "http://cdn" } }) {
        EXPECT_EQ(utility::spliceFullUrl(c.base, c.url), QString(c.expected)) << c.url;
    }
}

TEST(Utility, LongNumbersKeepEveryDigit)
{
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; read through a
    // double it would end in 992.
    const QJsonObject object
        = QJsonDocument::fromJson(
              R"({"big":9007199254740993,"neg":-42,"float":1.5,"text":"12","none":null})")
              .object();
    EXPECT_EQ(utility::getJsonLongNumber(object, "big"), QString("9007199254740993"));
    EXPECT_EQ(utility::getJsonLongNumber(object, "neg"), QString("-42"));
    EXPECT_EQ(utility::getJsonLongNumber(object, "float"), QString("1.5"));
    EXPECT_TRUE(utility::getJsonLongNumber(object, "text").isEmpty());
    EXPECT_TRUE(utility::getJsonLongNumber(object, "missing").isEmpty());
}

TEST(Utility, SuffixesAndStyles)
{
    EXPECT_TRUE(utility::isAudioSuffix("MP3"));
    EXPECT_TRUE(utility::isAudioSuffix("m4a"));
    EXPECT_FALSE(utility::isAudioSuffix("mp4"));
    EXPECT_TRUE(utility::isVideoSuffix("RMVB"));
    EXPECT_FALSE(utility::isVideoSuffix("wav"));
    // The flag turns style 1 from InQuad into InOutQuad; a style outside the known ones, such as
    // 9, falls back to Linear.
    EXPECT_EQ(utility::generateEasingCurve(1, false).type(), QEasingCurve::InQuad);
    EXPECT_EQ(utility::generateEasingCurve(1, true).type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(utility::generateEasingCurve(2, true).type(), QEasingCurve::OutInQuad);
    EXPECT_EQ(utility::generateEasingCurve(3, true).type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(utility::generateEasingCurve(9, false).type(), QEasingCurve::Linear);
    EXPECT_EQ(utility::toQtPenStyle(1), Qt::DashLine);
    EXPECT_EQ(utility::toQtPenStyle(3), Qt::NoPen);

    QTemporaryDir dir;
    // b.qss is written before a.qss, so the result "A\nB" shows that the sheets are joined in name
    // order, not in order of creation. The _win sheet and the .txt file are left out.
    for (const auto &[name, text] :
         { std::pair { "b.qss", "B" }, { "a.qss", "A" }, { "c_win.qss", "W" }, { "d.txt", "T" } }) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    EXPECT_EQ(utility::getStyleSheet(dir.path()), QString("A\nB"));
    EXPECT_TRUE(utility::getStyleSheet(dir.filePath("missing")).isEmpty());
}

TEST(Utility, StringToMilliseconds)
{
    // "1:02.5" is 60000 + 2000 + 5 = 62005: the digits behind the dot are added as they stand.
    // Empty parts are skipped, so "2::5" is 120000 + 5000, and in "1:.250" the 250 moves up to the
    // seconds, giving 60000 + 250000. Empty text gives -1, text without a colon 0.
    for (const MillisCase &c : std::initializer_list<MillisCase> { { "", -1 },
                                                                   { "12", 0 },
                                                                   { "1:02.5", 62005 },
                                                                   { "0:3", 3000 },
                                                                   { "x:y.z", 0 },
                                                                   { "2::5", 125000 },
                                                                   { "1:.250", 310000 } }) {
        EXPECT_EQ(utility::stringToMilliseconds(c.text), c.expected) << c.text;
    }
}

TEST(Script, FormatExpression)
{
    // Names get the prefix; string literals, numbers and the words true and false do not, TRUE
    // included. The e in 1e5 belongs to the number, while a name behind a dot, like length, is
    // prefixed too.
    for (const TextCase &c : std::initializer_list<TextCase> {
             { " \"a b\" ", "\"a b\"" },
             { "TRUE", "TRUE" },
             { "3.5", "3.5" },
             { "a + b_1 * 2", "v.a + v.b_1 * 2" },
             { "x == \"y z\" && true", "v.x == \"y z\" && true" },
             { "_n > 1e5", "v._n > 1e5" },
             { "flag != false", "v.flag != false" },
             // A quote inside another kind of string, or
             // escaped, opens and closes nothing.
             { "'\"'.length&&(print(1))||'\"'", "'\"'.v.length&&(v.print(1))||'\"'" },
             { "\"a\\\"\"+b", "\"a\\\"\"+v.b" },
             { "'it\\'s'+c", "'it\\'s'+v.c" } }) {
        EXPECT_EQ(script::formatExpression(c.input, "v."), QString(c.expected)) << c.input;
    }
}

TEST(Script, StringsAndNumbers)
{
    EXPECT_TRUE(script::isDigit("-1.5e3"));
    EXPECT_FALSE(script::isDigit("1a"));
    EXPECT_TRUE(script::isString("  \"text\" "));
    EXPECT_FALSE(script::isString("\"a\"b\""));
    // One quote mark cannot both open and close a string.
    EXPECT_FALSE(script::isString("\""));
    EXPECT_EQ(script::stringValue(" \"abc\" "), QString("abc"));
    // A closing quote is removed even when no opening one matches it.
    EXPECT_EQ(script::stringValue("abc\""), QString("abc"));
}

TEST(CoursewareInfo, ReadsAndWritesItsJson)
{
    const QJsonObject json = QJsonDocument::fromJson(R"({
        "coursewareId": "cw", "coursewareType": 3, "coursewareName": "N", "description": "D",
        "updateAt": "2024-05-06T07:08:09.123Z", "publishState": 2, "copyrightWatermark": "u",
        "editorUser": 9007199254740993, "editorUserName": "E", "version": 4})")
                                 .object();
    const CoursewareInfo info = CoursewareInfo::fromJsonObject(json);
    EXPECT_EQ(info.coursewareId, QString("cw"));
    EXPECT_EQ(info.coursewareType, 3);
    // The .123 of the input is dropped on reading, so times compare in whole seconds.
    EXPECT_EQ(info.updateAt.time().msec(), 0);
    EXPECT_EQ(info.updateAt.time().second(), 9);
    EXPECT_FALSE(info.publishAt.isValid());
    EXPECT_EQ(info.editorUser, QString("9007199254740993"));
    EXPECT_EQ(info.version, 4);
    const QJsonObject out = info.toObject();
    // Passes for an empty text and for a missing key alike, as toString() gives an empty string
    // for both.
    EXPECT_EQ(out.value("publishAt").toString(), QString());
    EXPECT_EQ(out.value("coursewareType").toInt(), 3);
    EXPECT_FALSE(out.contains("description"));
    EXPECT_EQ(CoursewareInfo::fromJsonObject(out).updateAt, info.updateAt);

    const CoursewareInfo empty
        = CoursewareInfo::fromJsonObject(QJsonDocument::fromJson(R"({"editorUser": 0})").object());
    // JSON without a type reads as 0, while a record nobody filled has -1, so the two can be told
    // apart.
    EXPECT_EQ(empty.coursewareType, 0);
    EXPECT_TRUE(empty.editorUser.isEmpty());
    EXPECT_EQ(CoursewareInfo().coursewareType, -1);
}

// The content record's reader, shared by content replies and stored rows, and its stored form.
#include "opencoursewareresponsebody.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using kivqbase::OpenCoursewareResponseBody;

namespace {

// Text that fails to parse yields an empty object here, so a typo in a literal shows up as absent
// members, not as a parse error.
OpenCoursewareResponseBody read(const char *json)
{
    return OpenCoursewareResponseBody::fromJsonObject(QJsonDocument::fromJson(json).object());
}

TEST(ResponseBody, ReadsEveryMember)
{
    // Off-shape input is mixed in on purpose: editorUser is a number, m3u8s holds a bare 7,
    // resourceUri has two entries, and the two expiry members carry one value as a number and as
    // text.
    const OpenCoursewareResponseBody body = read(R"({
        "coursewareId": "c1", "coursewareType": 3, "coursewareName": "n", "version": 4,
        "editorUser": 12345678901234, "content": "<xml/>", "offlineUrl": "o",
        "m3u8s": [{"url": "u", "resourceId": "r", "content": "#EXTM3U", "key": "k"}, 7],
        "resourceUri": [{"resourceUri": "list.txt", "totalSize": 99}, {"resourceUri": "x"}],
        "userSign": {"tenantID": "t", "orgID": "o", "userID": "u", "scope": "s",
                     "encrypt": true, "expired": 9007199254740993, "nonce": "n1",
                     "userName": "name", "bizData": "b", "offlineExpired": "9007199254740993"},
        "cdnHosts": ["h1", "h2"], "u1": "private", "u2": "wrapped", "unknown": 1})");
    EXPECT_EQ(body.coursewareId, "c1");
    EXPECT_EQ(body.coursewareType, 3);
    EXPECT_EQ(body.version, 4);
    // The number is kept as decimal text, digit for digit.
    EXPECT_EQ(body.editorUser, "12345678901234");
    EXPECT_EQ(body.content, "<xml/>");
    EXPECT_EQ(body.offlineUrl, "o");
    // The bare 7 is not dropped: it becomes an entry with empty members, so positions in the list
    // still match the input array.
    ASSERT_EQ(body.m3u8s.size(), 2);
    EXPECT_EQ(body.m3u8s.at(0).resourceId, "r");
    EXPECT_EQ(body.m3u8s.at(0).key, "k");
    EXPECT_TRUE(body.m3u8s.at(1).url.isEmpty() && body.m3u8s.at(1).content.isEmpty());
    // The JSON member is an array but the field holds one record; the first entry is taken and "x"
    // is ignored.
    EXPECT_EQ(body.resourceUri.resourceUri, "list.txt");
    EXPECT_EQ(body.resourceUri.totalSize, 99);
    EXPECT_EQ(body.userSign.tenantID, "t");
    EXPECT_EQ(body.userSign.nonce, "n1");
    EXPECT_TRUE(body.userSign.encrypt);
    // Above 2^53: a double would round it.
    EXPECT_EQ(body.userSign.expired, Q_INT64_C(9007199254740993));
    // The same value sent as a string must read equally, since that is how the stored form writes
    // it.
    EXPECT_EQ(body.userSign.offlineExpired, Q_INT64_C(9007199254740993));
    EXPECT_EQ(body.cdnHosts, QStringList({ "h1", "h2" }));
    EXPECT_EQ(body.u1, "private");
    EXPECT_EQ(body.u2, "wrapped");
    EXPECT_FALSE(body.lastModified.isValid());
}

TEST(ResponseBody, AbsentOrMistypedMembersGiveEmptyValues)
{
    // The second input gives the members the wrong type. editorUser 0 reads as empty text, not
    // "0", although a non-zero number becomes its digits.
    for (const char *json : { "{}", R"({"m3u8s": 5, "resourceUri": [], "userSign": [],
                                       "cdnHosts": "h", "editorUser": 0, "content": 5})" }) {
        const OpenCoursewareResponseBody body = read(json);
        EXPECT_TRUE(body.content.isEmpty()) << json;
        EXPECT_TRUE(body.m3u8s.isEmpty());
        EXPECT_TRUE(body.resourceUri.resourceUri.isEmpty());
        EXPECT_EQ(body.resourceUri.totalSize, 0);
        EXPECT_FALSE(body.userSign.encrypt);
        EXPECT_EQ(body.userSign.expired, 0);
        EXPECT_TRUE(body.cdnHosts.isEmpty());
        EXPECT_TRUE(body.editorUser.isEmpty());
    }
}

TEST(ResponseBody, StoredFormReadsBackTheSame)
{
    OpenCoursewareResponseBody body = read(R"({"coursewareId": "c1", "content": "<x/>",
        "updateAt": "2024-01-02T03:04:05", "m3u8s": [{"url": "u", "content": "#EXTM3U"}],
        "userSign": {"userID": "u7", "expired": 9007199254740993, "encrypt": true}})");
    const QJsonObject stored = body.toObject();
    // Stored as text, because a JSON number may pass through a double and lose the last digit of
    // 9007199254740993.
    EXPECT_TRUE(stored.value("userSign").toObject().value("expired").isString());
    EXPECT_FALSE(stored.contains("cdnHosts"));
    // The input had no resourceUri, yet one entry is written, in the array shape that the reader
    // expects. An empty cdnHosts is left out instead.
    EXPECT_EQ(stored.value("resourceUri").toArray().size(), 1);
    // Going through text rather than handing the object straight back also exercises number
    // formatting and parsing, where precision could be lost.
    const QByteArray text = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    const OpenCoursewareResponseBody again
        = OpenCoursewareResponseBody::fromJsonObject(QJsonDocument::fromJson(text).object());
    EXPECT_EQ(again.coursewareId, "c1");
    EXPECT_EQ(again.content, "<x/>");
    EXPECT_EQ(again.updateAt, body.updateAt);
    EXPECT_EQ(again.m3u8s.at(0).content, "#EXTM3U");
    EXPECT_EQ(again.userSign.userID, "u7");
    EXPECT_EQ(again.userSign.expired, Q_INT64_C(9007199254740993));
    EXPECT_TRUE(again.userSign.encrypt);
}

} // namespace

// The offline resource list (lines, sizes, folders, names that may not name a file of ours)
// and the playlist rewrite for playing from a courseware's folder.
#include "offlineplaylist.h"
#include "offlineresourcelist.h"

#include <gtest/gtest.h>

using kivqplayer::OfflineResourceList;

namespace {

// Covers how one line is read: the text before the first comma is the address, the number after it
// the size. An address that already has a scheme is kept, in either case of letters, and another
// gets the root in front.
TEST(OfflineResourceList, ReadsLinesSizesAndFolders)
{
    const QByteArray text = "a/seg1.ts,100\r\n"
                            "https://cdn.example.test/x/seg2.TS,200,extra\n"
                            "HTTP://cdn.example.test/k/a.KEY,16\n"
                            "pic.png?v=2,not-a-number\n"
                            "no-comma-line\n"
                            ",300\n"
                            "\n"
                            "big.bin,5000000000\n"
                            "neg.bin,-5\n";
    const auto entries = OfflineResourceList::parse(text, "https://files.example.test/");
    // Nine lines give six entries. The one without a comma, the one with nothing before the comma
    // and the blank one are dropped.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0].url, "https://files.example.test/a/seg1.ts");
    EXPECT_EQ(entries[0].fileName, "seg1.ts");
    // The carriage return at the end of this line must not spoil the number.
    EXPECT_EQ(entries[0].size, 100);
    EXPECT_TRUE(entries[0].inCoursewareFolder);
    EXPECT_EQ(entries[1].url, "https://cdn.example.test/x/seg2.TS");
    EXPECT_FALSE(entries[1].inCoursewareFolder); // ".ts" is matched exactly
    EXPECT_EQ(entries[2].url, "HTTP://cdn.example.test/k/a.KEY");
    EXPECT_TRUE(entries[2].inCoursewareFolder); // ".key" in any case
    // The query stays part of the file name.
    EXPECT_EQ(entries[3].fileName, "pic.png?v=2");
    EXPECT_EQ(entries[3].size, 0);
    EXPECT_EQ(entries[4].size, Q_INT64_C(5000000000)); // past 32 bits
    // A negative size becomes 0, like one that is not a number; the entry itself is kept.
    EXPECT_EQ(entries[5].size, 0);
}

TEST(OfflineResourceList, DropsLinesWhoseNameIsNotSafe)
{
    // The name is what follows the last slash, so these give an empty name, a dot, two dots, one
    // with backslashes and one with a null character. The last needs its length of 11 spelled out,
    // or the text would end at the null.
    const QByteArray text = QByteArray("dir/,10\n"
                                       "a/.,10\n"
                                       "a/..,10\n"
                                       "a\\..\\..\\evil.ts,10\n")
        + QByteArray("nul\0.ts,10\n", 11) + "ok.ts,10\n";
    const auto entries = OfflineResourceList::parse(text, "https://files.example.test/");
    // A bad line drops itself and not the lines after it.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].fileName, "ok.ts");
}

TEST(OfflineResourceList, SafeNames)
{
    for (const char *name : { "", ".", "..", "a\\b", "a/b" })
        EXPECT_FALSE(OfflineResourceList::isSafeFileName(QString::fromLatin1(name))) << name;
    // Tested apart from the list above, where a C string holding just a null would read as empty.
    EXPECT_FALSE(OfflineResourceList::isSafeFileName(QString(QChar(0))));
    // Dots are refused only as the whole name "." or "..", so three dots or a leading dot pass.
    for (const char *name : { "a.ts", "...", ".hidden", "x?y=1" })
        EXPECT_TRUE(OfflineResourceList::isSafeFileName(QString::fromLatin1(name))) << name;
    EXPECT_EQ(OfflineResourceList::safeFileNameOf("https://h/a/list.txt"), "list.txt");
    // An unsafe name comes back empty, which callers can test for.
    EXPECT_TRUE(OfflineResourceList::safeFileNameOf("https://h/a/..").isEmpty());
}

struct Rewrite
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char *name;
    const char *playlist;
    const char *expected;
};

class PlaylistRewrite : public testing::TestWithParam<Rewrite>
{
};

TEST_P(PlaylistRewrite, DropsTheFirstSegmentsFolder)
{
    // The part from the first segment's first slash up to its last is removed wherever it stands.
    // With /x/y/1.ts that is /x/y, so the key's /x/y/k.key becomes /k.key as well. With a scheme
    // and host, https: and /1.ts remain.
    EXPECT_EQ(kivqplayer::rewriteOfflinePlaylist(QString::fromUtf8(GetParam().playlist)),
              QString::fromUtf8(GetParam().expected));
}

// The other rows are the edges: a tag in small letters, no segment at all, names without a slash,
// a last line without a line feed, and a folder that is already the root.
INSTANTIATE_TEST_SUITE_P(
    Playlists, PlaylistRewrite,
    testing::Values(
        Rewrite { "absolutePaths",
                  "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"/x/y/k.key\"\n#EXTINF:2,\n/x/y/1.ts\n"
                  "#EXTINF:2,\n/x/y/2.ts\n#EXT-X-ENDLIST\n",
                  "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"/k.key\"\n#EXTINF:2,\n/1.ts\n"
                  "#EXTINF:2,\n/2.ts\n#EXT-X-ENDLIST\n" },
        Rewrite { "schemeAndHost", "#EXTM3U\n#extinf:2,\nhttps://h.example.test/a/b/1.ts\n",
                  "#EXTM3U\n#extinf:2,\nhttps:/1.ts\n" },
        Rewrite { "noSegments", "#EXTM3U\n#EXT-X-ENDLIST\n", "#EXTM3U\n#EXT-X-ENDLIST\n" },
        Rewrite { "plainNames", "#EXTM3U\n#EXTINF:2,\n1.ts\n#EXTINF:2,\n2.ts\n",
                  "#EXTM3U\n#EXTINF:2,\n1.ts\n#EXTINF:2,\n2.ts\n" },
        Rewrite { "noLineFeedAfter", "#EXTINF:2,\n/a/b/1.ts", "#EXTINF:2,\n/1.ts" },
        Rewrite { "rootFolder", "#EXTINF:2,\n/1.ts\n", "#EXTINF:2,\n/1.ts\n" }),
    [](const testing::TestParamInfo<Rewrite> &info) { return std::string(info.param.name); });

} // namespace

// The one form a URL may take in a log line or a message: every way a secret rides in a URL
// is cut, whatever it is called, and what is left still tells where the request went.
#include "redaction.h"

#include <gtest/gtest.h>

namespace {

// One row of either table below: a label, the text handed to the rule and the exact text it has to
// give back. Both suites use the same type, so a row reads alike whether the input is one URL or a
// whole log line.
struct Case
{
    // Only the pointer is kept, so this has to be a string literal or other text that outlives the
    // test run.
    const char *name;
    QString given;
    QString written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be shown as the raw bytes of the struct instead of its label.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class RedactedUrl : public testing::TestWithParam<Case>
{
};

class RedactedText : public testing::TestWithParam<Case>
{
};

// The search for SECRET ignores case, so a value that comes back lowercased still fails. Rows
// without that word, such as "plain" and "empty", pass the search trivially and rest on the exact
// comparison.
TEST_P(RedactedUrl, KeepsWhereItWentAndNoSecret)
{
    const QString written = kivcommon::redaction::url(GetParam().given);
    EXPECT_EQ(written, GetParam().written);
    EXPECT_FALSE(written.contains(QLatin1String("SECRET"), Qt::CaseInsensitive));
    // Written twice, it stays the same: lines that pass the rule again do not change.
    EXPECT_EQ(kivcommon::redaction::url(written), written);
}

// All letters, so nothing but its length sets it apart from a name that is kept. Its row expects
// the name to go together with the value.
const QString longName = QString(65, QLatin1Char('n'));

INSTANTIATE_TEST_SUITE_P(
    Forms, RedactedUrl,
    testing::Values(
        Case { "query", "https://h.example/v5/a?token=SECRET&part=2",
               "https://h.example/v5/a?token=\u2026&part=\u2026" },
        Case { "fragment", "https://h/a#access_token=SECRET", "https://h/a" },
        Case { "path parameter", "https://h/a;token=SECRET/b.mp4", "https://h/a\u2026/b.mp4" },
        Case { "nested URL in the query", "https://h/go?next=https%3A%2F%2Fo%2F%3Fsig%3DSECRET",
               "https://h/go?next=\u2026" },
        Case { "nested URL in the path", "https://h/go/https%3A%2F%2Fo%2Fx%3Fsig%3DSECRET",
               "https://h/go/https\u2026" },
        Case { "nested twice encoded", "https://h/p/x%253Fjwt%253DSECRET", "https://h/p/x\u2026" },
        Case { "encoded '=' in the path", "https://h/files/token%3DSECRET",
               "https://h/files/token\u2026" },
        Case { "'@' in the path", "https://h/u/me@SECRET", "https://h/u/me\u2026" },
        Case { "names on no list",
               "https://h/a?sig=SECRET&pwd=SECRET&session=SECRET&sid=SECRET&jwt=SECRET"
               "&code=SECRET&otp=SECRET&ak=SECRET&sk=SECRET&credential=SECRET",
               "https://h/a?sig=\u2026&pwd=\u2026&session=\u2026&sid=\u2026&jwt=\u2026"
               "&code=\u2026&otp=\u2026&ak=\u2026&sk=\u2026&credential=\u2026" },
        Case { "user info", "https://user:SECRET@h:8443/a", "https://h:8443/a" },
        Case { "user info cut by a fragment", "http://user:SECRET#@h/", "http://user" },
        Case { "value without a name", "https://h/a?SECRET", "https://h/a?\u2026" },
        Case { "name holding a value", "https://h/a?x%3DSECRET=1&y=2",
               "https://h/a?\u2026&y=\u2026" },
        Case { "name too long", "https://h/a?" + longName + "=1", "https://h/a?\u2026" },
        Case { "';' between parameters", "https://h/a?a=1;token=SECRET",
               "https://h/a?a=\u2026&token=\u2026" },
        Case { "IPv6 host", "http://[::1]:8080/p?q=SECRET", "http://[::1]:8080/p?q=\u2026" },
        Case { "relative", "sub/a.txt?token=SECRET", "sub/a.txt?token=\u2026" },
        Case { "plain", "http://127.0.0.1:8080/res/a.png", "http://127.0.0.1:8080/res/a.png" },
        Case { "empty", "", "" }));

TEST_P(RedactedText, WritesEveryUrlInIt)
{
    EXPECT_EQ(kivcommon::redaction::text(GetParam().given), GetParam().written);
}

// These rows fix where a URL ends inside a line: the closing quote after a fragment and the space
// before "to" survive. "://" starts a URL even with no scheme before it, while the colons in
// "12:30 :/x:" do not.
INSTANTIATE_TEST_SUITE_P(
    Lines, RedactedText,
    testing::Values(Case { "no URL", "kivplayer: can't open courseware: 5",
                           "kivplayer: can't open courseware: 5" },
                    Case { "quoted",
                           "Opening 'https://u:p@h/a;k=SECRET?x=SECRET#SECRET' for reading",
                           "Opening 'https://h/a\u2026?x=\u2026' for reading" },
                    Case { "two in a line", "from http://a/x?t=SECRET to https://b/y?s=SECRET end",
                           "from http://a/x?t=\u2026 to https://b/y?s=\u2026 end" },
                    Case { "other scheme",
                           "Connection to tcp://127.0.0.1:8080?timeout=SECRET failed",
                           "Connection to tcp://127.0.0.1:8080?timeout=\u2026 failed" },
                    Case { "no scheme", "at ://h/p?t=SECRET", "at ://h/p?t=\u2026" },
                    Case { "at the end", "url=https://h/p#SECRET", "url=https://h/p" },
                    Case { "colons before it", "at 12:30 :/x: see https://h/p?t=SECRET",
                           "at 12:30 :/x: see https://h/p?t=\u2026" }));

} // namespace

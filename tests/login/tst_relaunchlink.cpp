/*
 * Checks that values packed into a relaunch link can be read back byte for byte, whatever
 * delimiters or percent sequences they contain. The school JSON has an encoding of its own, which
 * is tested separately from the link, together with the exact link text and the refusal of input
 * encoded another way.
 */
#include "relaunchlink.h"

#include <QTest>

class RelaunchLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackUnchanged_data();
    void valuesComeBackUnchanged();
    void schoolJsonEncoding_data();
    void schoolJsonEncoding();
    void linkFormat();
    void foreignSchoolJsonIsRefused();
};

void RelaunchLinkTest::valuesComeBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("plain") << QByteArray("at-1f2e") << QByteArray(R"({"companyId":7})");
    QTest::newRow("delimiters in the tokens")
        << QByteArray("a&b=c%d+e f#g?h") << QByteArray(R"({"companyId":7,"hosts":[]})");
    QTest::newRow("delimiters in the school")
        << QByteArray("t") << QByteArray(R"({"companyName":"50% & more = fun+","companyId":3})");
    QTest::newRow("percent sequences")
        << QByteArray("%41%2B%zz") << QByteArray(R"({"companyName":"%41%C3%A4%E4%B8%AD"})");
    QTest::newRow("UTF-8") << QByteArray("令牌") << QByteArray(R"({"companyName":"中文学校"})");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// Each field gets its own suffix, so fields that were swapped would be noticed even though they
// share one token. For the empty row the token fields are just "-r", "-a", "-n" and "-c", while
// the JSON is really empty.
void RelaunchLinkTest::valuesComeBackUnchanged()
{
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, json);
    const RelaunchLink::Fields fields { token + "-r", token + "-a", token + "-n", json,
                                        token + "-c" };
    const QString link = RelaunchLink::build(fields);
    // The fallback text keeps a missing field apart from an empty one.
    QCOMPARE(RelaunchLink::value(link, "refreshToken").value_or("absent"), fields.refreshToken);
    QCOMPARE(RelaunchLink::value(link, "accessToken").value_or("absent"), fields.accessToken);
    QCOMPARE(RelaunchLink::value(link, "account").value_or("absent"), fields.account);
    QCOMPARE(RelaunchLink::value(link, "club_auth").value_or("absent"), fields.clubAuth);
    QCOMPARE(RelaunchLink::schoolJson(link), json);
}

void RelaunchLinkTest::schoolJsonEncoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("ASCII") << QByteArray(R"({"a":1})") << "%7B%22a%22%3A1%7D";
    QTest::newRow("unreserved stay") << QByteArray("Az09-._~") << "Az09-._~";
    // Each byte is taken as one character and that character is encoded as UTF-8: E4 becomes C3
    // A4, B8 becomes C2 B8 and AD becomes C2 AD, so three bytes give six escapes.
    QTest::newRow("each byte a character") << QByteArray("\xE4\xB8\xAD") << "%C3%A4%C2%B8%C2%AD";
}

void RelaunchLinkTest::schoolJsonEncoding()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, encoded);
    QCOMPARE(RelaunchLink::encodeSchoolJson(json), encoded);
    QCOMPARE(RelaunchLink::decodeSchoolJson(encoded.toLatin1()), json);
}

// An empty club_auth keeps its key in the link and reads back as empty, whereas a key that is not
// there gives no value at all.
void RelaunchLinkTest::linkFormat()
{
    const QString link = RelaunchLink::build({ "r", "a", "n", "{}", QByteArray() });
    QCOMPARE(link,
             "vnclass://changeComp?refreshToken=r&accessToken=a&account=n&strJson=%7B%7D"
             "&club_auth=");
    QCOMPARE(RelaunchLink::value(link, "club_auth").value_or("absent"), QByteArray());
    QVERIFY(!RelaunchLink::value(link, "vnuserid"));
}

// The three escapes form the single character U+4E2D, which does not fit in one byte, so the
// encoder cannot have produced it and the result is empty. A link without the JSON field gives the
// same empty result.
void RelaunchLinkTest::foreignSchoolJsonIsRefused()
{
    // Plain UTF-8 percent-encoding is not this link's: read as ours it would be other text.
    QCOMPARE(RelaunchLink::decodeSchoolJson("%E4%B8%AD"), QByteArray());
    QCOMPARE(RelaunchLink::schoolJson("vnclass://changeComp?account=n"), QByteArray());
}

// Only strings are handled here, so no application object is created.
QTEST_APPLESS_MAIN(RelaunchLinkTest)
#include "tst_relaunchlink.moc"

/*
 * Feeds raw bytes to HttpRequestParser and checks the requests that come out, or that the parser
 * reports failure. The two table-driven tests share parseInPieces, which alternates feed and next
 * as a connection would; the last test uses the parser directly to look at headers and the query.
 */
#include "httprequestparser.h"

#include <QtTest>

using localschool::HttpRequestParser;
using localschool::RecordedRequest;

class HttpRequestParserTest : public QObject
{
    Q_OBJECT

private slots:
    void readsRequests_data();
    void readsRequests();
    void refusesWhatIsNotHttp_data();
    void refusesWhatIsNotHttp();
    void readsHeadersAndQuery();
};

namespace {

// Feeds the bytes in pieces of the given size and collects every whole request.
QList<RecordedRequest> parseInPieces(const QByteArray &bytes, int piece, bool *failed)
{
    HttpRequestParser parser;
    QList<RecordedRequest> out;
    for (int offset = 0; offset < bytes.size(); offset += piece) {
        parser.feed(bytes.mid(offset, piece));
        // One piece can complete several requests, so next is called until it has none left. The
        // piece size must be above 0, or the outer loop would not advance.
        while (auto request = parser.next())
            out.append(*request);
    }
    *failed = parser.failed();
    return out;
}

} // namespace

void HttpRequestParserTest::readsRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("methodsAndPaths");
    QTest::addColumn<QByteArrayList>("bodies");

    QTest::newRow("get") << QByteArray("GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\n")
                         << QByteArrayList { "GET /a" } << QByteArrayList { "" };
    QTest::newRow("post with length")
        << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")
        << QByteArrayList { "POST /p" } << QByteArrayList { "hello" };
    // The chunks of 3 and 2 bytes join to "abcde"; neither the extension ";x=y" nor the trailer
    // "X-T: 1" may end up in the body.
    QTest::newRow("chunked with extension and trailer")
        << QByteArray("PUT /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nX-T: 1\r\n\r\n")
        << QByteArrayList { "PUT /c" } << QByteArrayList { "abcde" };
    // The length of 1 takes only the "A", and the byte after it starts the next request.
    QTest::newRow("two on one connection")
        << QByteArray("POST /1 HTTP/1.1\r\nContent-Length: 1\r\n\r\nAGET /2 HTTP/1.1\r\n\r\n")
        << QByteArrayList { "POST /1", "GET /2" } << QByteArrayList { "A", "" };
    // Only 5 of the 9 promised bytes are there: no request comes out, but that is no failure
    // either.
    QTest::newRow("incomplete body waits")
        << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 9\r\n\r\nshort") << QByteArrayList {}
        << QByteArrayList {};
}

void HttpRequestParserTest::readsRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, methodsAndPaths);
    QFETCH(QByteArrayList, bodies);

    // Pieces of 1 byte split every line end and number, pieces of 7 cut at arbitrary places, and
    // the last size feeds everything at once. The result must be the same for all three.
    for (int piece : { 1, 7, bytes.size() }) {
        // Starts as true, so the check passes only if parseInPieces has written the parser's own
        // answer.
        bool failed = true;
        const QList<RecordedRequest> requests = parseInPieces(bytes, piece, &failed);
        QVERIFY(!failed);
        QByteArrayList seen;
        QByteArrayList seenBodies;
        for (const RecordedRequest &r : requests) {
            seen << r.method + ' ' + r.path;
            seenBodies << r.body;
        }
        QCOMPARE(seen, methodsAndPaths);
        QCOMPARE(seenBodies, bodies);
    }
}

void HttpRequestParserTest::refusesWhatIsNotHttp_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no version") << QByteArray("GET /\r\n\r\n");
    QTest::newRow("not http") << QByteArray("HELLO there friend\r\n\r\n");
    QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nbroken\r\n\r\n");
    QTest::newRow("bad length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -4\r\n\r\n");
    // This length does not fit in 32 bits. No body follows, so the parser has to refuse on the
    // head alone instead of waiting.
    QTest::newRow("huge length") << QByteArray(
        "POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n");
    QTest::newRow("bad chunk size")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
    // After the two bytes "ab" a line end is due, but "XY" stands there.
    QTest::newRow("chunk without its line end")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXY");
    // There is no blank line to end the head, and the 16 bytes of the request line take the total
    // past the limit.
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\n")
            + QByteArray(HttpRequestParser::kMaxHeadBytes, 'a');
}

void HttpRequestParserTest::refusesWhatIsNotHttp()
{
    QFETCH(QByteArray, bytes);
    bool failed = false;
    // A refusal needs both: no request handed out and the failure reported. An incomplete request
    // would meet only the first.
    QVERIFY(parseInPieces(bytes, bytes.size(), &failed).isEmpty());
    QVERIFY(failed);
}

void HttpRequestParserTest::readsHeadersAndQuery()
{
    HttpRequestParser parser;
    // The spaces around 42 and the mixed case of the header names are deliberate input: values
    // must come out trimmed, and names must be found in any case.
    parser.feed("GET /v1/x?token=a%20b&n=2 HTTP/1.1\r\nX-Tenant:  42 \r\nhost: h\r\n\r\n");
    const auto request = parser.next();
    // Ends the test here if there is no request, before the lines below dereference the optional.
    QVERIFY(request);
    QCOMPARE(request->path, QByteArray("/v1/x"));
    QCOMPARE(request->query.queryItemValue("token", QUrl::FullyDecoded), QString("a b"));
    QCOMPARE(request->query.queryItemValue("n"), QString("2"));
    QCOMPARE(request->header("x-tenant"), QByteArray("42"));
    QCOMPARE(request->header("HOST"), QByteArray("h"));
    // A header that was not sent reads as empty.
    QCOMPARE(request->header("missing"), QByteArray());
}

QTEST_APPLESS_MAIN(HttpRequestParserTest)
#include "tst_httprequestparser.moc"

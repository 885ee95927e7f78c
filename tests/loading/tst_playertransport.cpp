// The player's transport: the service line in the base settings, and the dictionary lookup
// and notebook requests as the local dictionary service checks them (key, signature, token).
#include "dictionaryservice.h"
#include "loadingtestsettings.h"
#include "logstream.h"
#include "requesttransport.h"
#include "schoolserver.h"
#include "serviceanswer.h"
#include "serviceenvironments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using kivqbase::Request;
using kivqbase::Response;
using kivqplayer::RequestTransport;
using kivqplayer::ServiceLine;
using localschool::RecordedRequest;

// Runs the player's transport against a school server in the same process and checks both ends:
// the reply handed to the receiver and the request the server recorded. For each test, init()
// builds server, dictionary service and transport, then points the transport at the service's
// addresses. Calls return at once, and replies arrive while the event loop runs inside
// QTRY_COMPARE, so a test waits for the reply count before it reads a reply or a recorded request.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<QPair<Request, Response>> replies;

public slots:
    // The transport gets this slot as the text "onReply", so a new name has to be changed in those
    // calls too; the compiler won't notice a mismatch.
    void onReply(const kivqbase::Request &request, const kivqbase::Response &response)
    {
        replies.append({ request, response });
    }
};

class PlayerTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void serviceLineFeedsTheBaseSettings();
    void lookup_data();
    void lookup();
    void lookupsHaveTheirOwnNumbers();
    void notebook_data();
    void notebook();
    void logLinesHoldNoSecrets();

private:
    LoadingTestSettings *m_settings = nullptr;
    localschool::SchoolServer *m_server = nullptr;
    localschool::DictionaryService *m_dictionary = nullptr;
    RequestTransport *m_transport = nullptr;
};

void PlayerTransportTest::init()
{
    m_settings = new LoadingTestSettings;
    m_server = new localschool::SchoolServer;
    // The server listens before the service's addresses are read and handed to the transport
    // below.
    QVERIFY(m_server->listen());
    m_dictionary = new localschool::DictionaryService(
        m_server, "/dict/", LoadingTestSettings::kAppKey, LoadingTestSettings::kAppSecret);
    m_dictionary->addLanguagePair("en", "zh");
    m_dictionary->setAccessToken("token-1");
    // The only word with an entry. Its space, ampersand and equals sign test the form encoding,
    // since a bare ampersand would end the field early.
    m_dictionary->setEntries("a b&c=d", QJsonArray { QJsonObject { { "queryWord", "a b&c=d" } } });
    m_transport = new RequestTransport;
    ServiceLine line;
    line.dictApiUrl = m_dictionary->dictionaryUrl().toString();
    line.vocabularyUrl = m_dictionary->notebookUrl().toString();
    m_transport->setServiceUrls(line);
    // The token equals the one the dictionary accepts, so tests start signed in; notebook()
    // replaces it for its stale row.
    m_transport->setAuthentication("tenant", "sign", "token-1");
}

void PlayerTransportTest::cleanup()
{
    // Reverse order of creation: the dictionary was given the server's pointer and goes before it.
    delete m_transport;
    delete m_dictionary;
    delete m_server;
    delete m_settings;
}

void PlayerTransportTest::serviceLineFeedsTheBaseSettings()
{
    kivqplayer::ServiceEnvironments table;
    table.setCurrent(2);
    table.setCurrentLineIndex(1);
    const ServiceLine line = table.currentLine();
    // Replaces the local addresses from init(). No request is sent in this test, so nothing leaves
    // for the addresses of the table.
    m_transport->setServiceUrls(line);
    const kivqbase::ServiceSettings &settings = m_transport->settings();
    QCOMPARE(settings.coursewareApiUrl, line.coursewareApiUrl);
    // Some fields change their name on the way: fileCdnUrl becomes resourceUrl, and
    // courseCenterApiUrl becomes widgetAuthUrl below.
    QCOMPARE(settings.resourceUrl, line.fileCdnUrl);
    QCOMPARE(settings.recordHlsUrl, line.recordHlsUrl);
    QCOMPARE(settings.widgetStoreUrl, line.widgetStoreUrl);
    QCOMPARE(settings.widgetAuthUrl, line.courseCenterApiUrl);
    // Tenant, sign and token come from init(), so a change of service line must leave them alone.
    QCOMPARE(settings.accessToken, QStringLiteral("token-1"));
    QCOMPARE(settings.tenantId, QStringLiteral("tenant"));
    QCOMPARE(settings.userSign, QStringLiteral("sign"));
    QCOMPARE(m_transport->serviceUrls().evaluateUrl, line.evaluateUrl);
}

void PlayerTransportTest::lookup_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("entries");
    QTest::newRow("spaces, ampersand and equals") << "a b&c=d" << 1;
    // A word without an entry is still a successful lookup: status 0 with an empty list. The
    // umlaut and sharp s also send non-ASCII text through encoding and signature.
    QTest::newRow("unknown word") << QString::fromUtf8("grüße") << 0;
}

void PlayerTransportTest::lookup()
{
    QFETCH(QString, word);
    QFETCH(int, entries);
    Receiver receiver;
    const int seq = m_transport->translate("en", "zh", word, &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 1);
    const Response response = receiver.replies.first().second;
    QCOMPARE(response.status, 0);
    QCOMPARE(response.data.toObject().value("entries").toArray().size(), entries);
    // The number returned by translate() comes back in the request, which lets a caller match
    // replies to calls.
    QCOMPARE(receiver.replies.first().first.seq, seq);

    const RecordedRequest request = m_server->requests().last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/dict/v10/quick/en/zh"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.header("X-Tenant-Id"), QByteArray("tenant"));
    // The equals sign is left as it is and the rest is percent-encoded: "a b&c=d" is sent as
    // "word=a%20b%26c=d".
    QCOMPARE(request.body, "word=" + QUrl::toPercentEncoding(word, "="));
    // The signature is taken over the plain word, not over its percent-encoded form.
    QCOMPARE(request.header("varnuk-appsign"),
             RequestTransport::dictionarySignature("en", "zh", word).toLatin1());
}

void PlayerTransportTest::lookupsHaveTheirOwnNumbers()
{
    Receiver receiver;
    const int first = m_transport->translate("en", "zh", "a b&c=d", &receiver, "onReply");
    const int second = m_transport->translate("en", "zh", "other", &receiver, "onReply");
    QVERIFY(first > 0 && second > first);
    // No event loop has run since the two calls, so the first is still pending and can be
    // withdrawn; the one reply must then carry the second number.
    QVERIFY(m_transport->cancelRequest(first));
    QTRY_COMPARE(receiver.replies.size(), 1);
    QCOMPARE(receiver.replies.first().first.seq, second);
}

void PlayerTransportTest::notebook_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QList<int>>("statuses"); // check, add, check, add: data "status" or -1
    // The word is absent (0), gets added (0), is then found (1), and adding it again answers 1.
    QTest::newRow("signed in") << "token-1" << QList<int> { 0, 0, 1, 1 };
    QTest::newRow("stale token") << "token-0" << QList<int> { -1, -1, -1, -1 };
}

void PlayerTransportTest::notebook()
{
    QFETCH(QString, token);
    QFETCH(QList<int>, statuses);
    m_transport->setAuthentication("tenant", "sign", token);
    Receiver receiver;
    m_transport->checkWord(7, "word", "en", "zh", &receiver, "onReply");
    // Each step waits for its reply, because the next answer depends on what the service has
    // stored by then.
    QTRY_COMPARE(receiver.replies.size(), 1);
    m_transport->addNewWord(7, "word", "en", "zh", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 2);
    m_transport->checkWord(7, "word", "en", "zh", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 3);
    m_transport->addNewWord(7, "word", "en", "zh", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Response &r = receiver.replies.at(i).second;
        // A failed response counts as -1, which keeps it apart from a data "status" of 0.
        QCOMPARE(r.status == 0 ? r.data.toObject().value("status").toInt() : -1, statuses.at(i));
    }
    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.at(0).path, QByteArray("/dict/notebookweb/isexistword"));
    QCOMPARE(requests.at(1).path, QByteArray("/dict/notebookweb/addprogress"));
    QCOMPARE(requests.at(0).header("access_token"), token.toUtf8());
    // Compared byte for byte, so key order and the unquoted number count; QJsonObject writes its
    // keys sorted.
    QCOMPARE(requests.at(0).body,
             QByteArray(R"({"fromLang":"en","toLang":"zh","type":0,"word":"word","wordId":7})"));
}

void PlayerTransportTest::logLinesHoldNoSecrets()
{
    QStringList lines;
    // The handler writes into a local list, so it is replaced by an empty one before the list goes
    // out of scope.
    kivqbase::installLogHandler(
        kivcommon::LogHandler([&lines](int, const QString &text) { lines << text; }));
    Receiver receiver;
    // A drop, a refusal and a success, each with its log lines.
    m_dictionary->setTamper([](const RecordedRequest &request, localschool::ScriptedReply r) {
        // Chosen by the text in the request body: "word=drop" is dropped, "word=refuse" is
        // refused, and the notebook check matches neither and passes unchanged.
        return request.body.contains("drop")  ? localschool::ScriptedReply::drop()
            : request.body.contains("refuse") ? localschool::serviceRefusal(50000, "broken")
                                              : r;
    });
    m_transport->translate("en", "zh", "drop", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 1);
    m_transport->translate("en", "zh", "refuse", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 2);
    m_transport->checkWord(1, "word", "en", "zh", &receiver, "onReply");
    QTRY_COMPARE(receiver.replies.size(), 3);
    // A lost connection gets the transport's own code 10002, while a refusal keeps the service's
    // code 50000.
    QCOMPARE(receiver.replies.at(0).second.status, 10002);
    QCOMPARE(receiver.replies.at(1).second.status, 50000);
    QCOMPARE(receiver.replies.at(2).second.status, 0);
    kivqbase::installLogHandler(kivcommon::LogHandler());
    // Without any lines the loop below would pass without checking anything.
    QVERIFY(!lines.isEmpty());
    const QString signature = RequestTransport::dictionarySignature("en", "zh", "refuse");
    for (const QString &line : qAsConst(lines)) {
        for (const QString &secret :
             { QString(LoadingTestSettings::kAppKey), QString(LoadingTestSettings::kAppSecret),
               signature, QStringLiteral("token-1") })
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

// The generated moc file is included last because the Q_OBJECT classes are defined in this source
// file.
QTEST_GUILESS_MAIN(PlayerTransportTest)
#include "tst_playertransport.moc"

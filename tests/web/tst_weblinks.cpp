// Links a page does not load, as the combination widget translates them: to the command
// posted, to nothing, or left to the general rule (command 7 with the link).
#include "commandrecorder.h"
#include "kswebcombinationwidget.h"
#include "outsidefixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Each row of the table runs linksBecomeCommands with a new widget and recorder, while the fixture
// and its settings are made once and stay for the whole run.
class WebLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linksBecomeCommands_data();
    void linksBecomeCommands();

private:
    std::unique_ptr<OutsideFixture> m_fixture;
};

void WebLinksTest::initTestCase()
{
    m_fixture = std::make_unique<OutsideFixture>();
    // Each URL template has a path of its own, so an expected address also shows which template
    // was picked: /v/ comes from programDetailUrl, /p/ from programUrl, /a/ from assignmentDetail
    // and /ar/ from assignmentReplyDetail.
    m_fixture->writeSettings(
        { { "hosts/productWeb", "web.varnuk.test" },
          { "hosts/deepLink", "m.varnuk.test" },
          { "urls/userHome", "https://home.varnuk.test/u/%1" },
          { "urls/programDetailUrl", "https://home.varnuk.test/v/%1" },
          { "urls/programUrl", "https://home.varnuk.test/p/%1" },
          { "urls/topicDetail", "https://home.varnuk.test/t/%1/%2" },
          { "urls/topicReplyDetail", "https://home.varnuk.test/r/%1/%2" },
          { "urls/courseDetails", "https://home.varnuk.test/c/%1" },
          { "urls/assignmentDetail", "https://home.varnuk.test/a/%1/%2" },
          { "urls/assignmentReplyDetail", "https://home.varnuk.test/ar/%1/%2/%3" } });
}

void WebLinksTest::linksBecomeCommands_data()
{
    QTest::addColumn<QString>("link");
    // "code value1 value2 flag1 text" of each command posted; "general" stands for command 7
    // with the link itself.
    QTest::addColumn<QStringList>("commands");

    // An empty list means that no command at all is posted. The widget must still emit openJumpUrl
    // once for such a link.
    const QStringList none;
    const QStringList general { "general" };
    const QString page = QStringLiteral("vnim://web.varnuk.test/");
    const QString deep = QStringLiteral("varnukkestal://m.varnuk.test/");

    QTest::newRow("message, key in mixed case")
        << "vnim://sendmsg?TalkUserId=15" << QStringList { "5 2 15 0" };
    // The key only decides the kind of message. The value comes from the end of the link, so 7 is
    // expected here and not 3.
    QTest::newRow("message id after the last =")
        << "vnim://sendmsg?talkuserid=3&x=7" << QStringList { "5 2 7 0" };
    QTest::newRow("message to a group") << "VNIM://SENDMSG?groupid=5" << QStringList { "5 4 5 0" };
    QTest::newRow("message without a key") << "vnim://sendmsg?other=1" << general;
    QTest::newRow("page link without ?") << page + "imchat" << general;
    QTest::newRow("page link of another host")
        << "vnim://other.varnuk.test/imchat?domain=1&id=2" << general;
    // Domain 2 is a group, so the command carries 4, as for groupid above. Domain 1 in the deep
    // links below gives 2, as for talkuserid.
    QTest::newRow("imchat group") << page + "imchat?domain=2&id=99" << QStringList { "5 4 99 0" };
    QTest::newRow("imchat unknown domain") << page + "IMCHAT?domain=3&id=99" << none;
    // The url value is decoded before it is posted, so %3Fq%3D1 arrives as ?q=1, and autologin
    // sets the flag whatever its case.
    QTest::newRow("browser, TRUE")
        << page + "browser?url=https%3A%2F%2Fa.varnuk.test%2Fp%3Fq%3D1&autologin=TRUE"
        << QStringList { "7 1 0 1 https://a.varnuk.test/p?q=1" };
    QTest::newRow("browser, true then false")
        << page + "browser?autologin=true&autologin=false&url=x" << QStringList { "7 1 0 1 x" };
    QTest::newRow("browser url not encoded")
        << page + "browser?url=https://a.varnuk.test/p?q=1" << none;
    // The whole decoded query becomes the text, not just the url value. The 100 is the combination
    // id that linksBecomeCommands sets before it makes the widget.
    QTest::newRow("window") << page + "window?url=https%3A%2F%2Fa.varnuk.test&title=T%20x&width=8"
                            << QStringList {
                                   "12 100 0 0 url=https://a.varnuk.test&title=T x&width=8"
                               };
    QTest::newRow("webview without url") << page + "webview?x=1" << QStringList { "2 0 0 0" };
    QTest::newRow("webview") << page + "webview?url=https%3A%2F%2Fa.varnuk.test"
                             << QStringList { "2 0 0 0 https://a.varnuk.test" };
    QTest::newRow("invoke without a page that may call")
        << page + "invoke?method=singleChat&params=%7B%22userId%22%3A5%7D" << none;
    QTest::newRow("unknown page") << page + "nowhere?x=1" << none;
    // Written out because the "general" marker would expand to "7 1 0 0 " with a space at the end,
    // which is not equal to a command without text.
    QTest::newRow("empty") << "" << QStringList { "7 1 0 0" };
    QTest::newRow("plain link") << "https://a.varnuk.test/x" << general;

    // Capitals in this scheme send the link to the general rule, while VNIM above is accepted in
    // capitals. The page name after the deep prefix may be in mixed case, as the next row shows.
    QTest::newRow("deep, scheme in capitals")
        << "VARNUKKESTAL://m.varnuk.test/imchat?domain=1&id=7" << general;
    QTest::newRow("deep, page in mixed case")
        << deep + "IMChat?domain=1&id=7" << QStringList { "5 2 7 0" };
    QTest::newRow("deep, prefix after other text")
        << "see " + deep + "groupchat?id=9" << QStringList { "5 4 9 0" };
    QTest::newRow("deep, imchat unknown domain") << deep + "imchat?domain=3&id=7" << none;
    // %31 is an encoded 1, so the value must be decoded before the domain is compared.
    QTest::newRow("deep, imchat encoded domain")
        << deep + "imchat?domain=%31&id=7" << QStringList { "5 2 7 0" };
    QTest::newRow("deep, browser")
        << deep + "browser?url=https%3A%2F%2Fa.varnuk.test&autologin=TRUE&autologin=false"
        << QStringList { "7 1 0 1 https://a.varnuk.test" };
    QTest::newRow("deep, browser url not encoded")
        << deep + "browser?url=https://a.varnuk.test/p" << general;
    QTest::newRow("deep, id inside uid")
        << deep + "page?uid=5" << QStringList { "2 0 0 0 https://home.varnuk.test/u/5" };
    // Text that is not a number turns into 0, and the page is still opened.
    QTest::newRow("deep, id not a number")
        << deep + "page?id=x5" << QStringList { "2 0 0 0 https://home.varnuk.test/u/0" };
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, and gives 0. The post id
    // in the next row is larger still and must come through whole.
    QTest::newRow("deep, reply id beyond 32 bits")
        << deep + "replyDetail?postId=3&replyId=4294967296"
        << QStringList { "2 0 0 0 https://home.varnuk.test/r/3/0" };
    QTest::newRow("deep, post detail")
        << deep + "postDetail?postId=12345678901&type=2"
        << QStringList { "2 0 0 0 https://home.varnuk.test/t/12345678901/2" };
    QTest::newRow("deep, without ?") << deep + "tab_me" << QStringList { "1 2 0 0" };
    QTest::newRow("deep, discovery course")
        << deep + "tab_discovery_course" << QStringList { "1 3 0 0" };
    QTest::newRow("deep, schedule") << deep + "tab_schedule?x" << QStringList { "1 6 0 0" };
    QTest::newRow("deep, program")
        << deep + "program?videoId=5" << QStringList { "2 0 0 0 https://home.varnuk.test/v/5" };
    QTest::newRow("deep, programme") << deep + "programme?programmeId=6"
                                     << QStringList { "2 0 0 0 https://home.varnuk.test/p/6" };
    QTest::newRow("deep, assignment reply")
        << deep + "assignment_reply?postId=1&replyId=2&type=3"
        << QStringList { "2 0 0 0 https://home.varnuk.test/ar/1/2/3" };
    QTest::newRow("deep, webv without url") << deep + "webv" << QStringList { "2 0 0 0" };
    // An unknown page falls to the general rule here, while an unknown page of a vnim link posts
    // nothing.
    QTest::newRow("deep, unknown page") << deep + "elsewhere?id=1" << general;
}

void WebLinksTest::linksBecomeCommands()
{
    QFETCH(QString, link);
    QFETCH(QStringList, commands);
    // QFETCH made a local copy, so the marker can be replaced by the full command for this row's
    // link.
    if (commands == QStringList { "general" })
        commands = QStringList { "7 1 0 0 " + link };

    KsWebCombinationWidget::m_webcombinationId = 100;
    KsWebCombinationWidget widget;
    // The recorder and the spy must exist before the link is handed over, or what the call posts
    // and emits would be missed.
    CommandRecorder recorder;
    QSignalSpy jumps(&widget, &KsWebCombinationWidget::openJumpUrl);
    widget.onOpenJumpUrl(link);
    // Comparing whole lists also checks the number and order of the commands, so an extra one
    // fails the row.
    QCOMPARE(recorder.take(), commands);
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.first().first().toString(), link);
}

QTEST_MAIN(WebLinksTest)
#include "tst_weblinks.moc"

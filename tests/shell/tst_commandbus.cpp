/*
 * Drives the command bus from both of its ends and compares the calls that reach the outside
 * libraries with a journal they write. Most cases post a CustomEvent to the application object,
 * where the installed CustomEventFilter turns it into calls; the link cases call dealUrlRequest()
 * directly. Whether an IM object exists decides between the front end and the fallbacks, so
 * setFrontEnd() comes first in cases that read the journal. The journal is shared by the process
 * and is emptied before each measurement and after each case.
 */
#include "outsidefixture.h"

#include "customevent.h"
#include "customeventfilter.h"
#include "im.h"
#include "journal.h"
#include "utilpath.h"
#include "vntrace.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTest>

#include <memory>

namespace {

// The calls the outside libraries saw, one "library call args|args" line each.
QStringList journaled()
{
    // Empty arguments remain visible as bars with nothing between them: "|||" after an address
    // means three empty arguments. A call without arguments leaves a space at the end, which the
    // expected texts must carry too.
    QStringList lines;
    for (const outside::JournalEntry &entry : outside::Journal::entries())
        lines << entry.library + ' ' + entry.call + ' ' + entry.arguments.join('|');
    return lines;
}

// init() writes both hosts to the settings. The rows use them in capitals, which checks that hosts
// are compared without regard to case.
const QString kBank = QStringLiteral("bank.example.test");
const QString kProductWeb = QStringLiteral("web.example.test");

// Keeps links that reach the system browser off the desktop.
class BrowserCatcher : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by the name given in initTestCase(), so it has to remain a slot
    // called open that takes a QUrl.
    void open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

} // namespace

class CommandBusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsCallTheLibraries_data();
    void commandsCallTheLibraries();
    void chatFrameAndScreenCapture();
    void otherEventsPassUntouched();
    void inAppLinks_data();
    void inAppLinks();
    void nestingPastTheCapOpensNothing();

private:
    void setFrontEnd(bool up);
    std::unique_ptr<OutsideFixture> m_fixture;
    // Null stands for a front end that is down. It is created by setFrontEnd() and dropped in
    // cleanup().
    std::unique_ptr<IM> m_im;
    // A child of qApp, yet deleted in cleanup() after each case; otherwise the filters of earlier
    // cases would stay installed and each command would run several times.
    CustomEventFilter *m_filter = nullptr;
    BrowserCatcher m_browser;
};

// Runs once for the class. Both schemes are registered because QDesktopServices looks handlers up
// by scheme, and an unregistered one would start the real browser.
void CommandBusTest::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void CommandBusTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    m_fixture->writeSettings({ { "hosts/itemBank", kBank },
                               { "hosts/productWeb", kProductWeb },
                               { "urls/programDetailUrl", "vnclass://sendmsg?talkuserid=%1" } });
    m_filter = new CustomEventFilter(qApp);
    qApp->installEventFilter(m_filter);
}

// Takes things down in the reverse order of their making, with the fixture last of the three. The
// journal is emptied after that, so calls made during the teardown do not reach the next case
// either.
void CommandBusTest::cleanup()
{
    delete m_filter;
    m_im.reset();
    m_fixture.reset();
    outside::Journal::clear();
}

// With false there is nothing to remove, since cleanup() has already dropped the IM of the case
// before. The journal is emptied after the IM is built, so whatever its construction records does
// not count as a result of the command.
void CommandBusTest::setFrontEnd(bool up)
{
    if (up)
        m_im = std::make_unique<IM>(nullptr);
    outside::Journal::clear();
}

// Each row names a command, its text, and the exact calls in their order. Commands that depend on
// the front end also have a "down" row, which shows whether the command is dropped or goes to a
// fallback. The code is a plain int so that numbers without a command, such as 0, 19 and 24, can
// be posted too; they must call nothing.
void CommandBusTest::commandsCallTheLibraries_data()
{
    QTest::addColumn<bool>("frontEnd");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");

    const QString page = QStringLiteral("https://page.example.test/a");
    const QString bankLink
        = "https://" + kBank.toUpper() + "/WEBAPI/tms/api/word/template?paperType=3&source=ks";
    const QString bankShown = "https://" + kBank.toUpper() + "/WEBAPI/tms/api/word/template"
        + "?paperType=\u2026&source=\u2026";
    const QStringList none;
    // value1 is 3 and value2 is 12 in every row.
    QTest::newRow("code 0") << true << 0 << page << none;
    QTest::newRow("SwitchToTab") << true << int(CustomEvent::SwitchToTab) << page
                                 << QStringList { "im IM::switchToTab 3|0" };
    QTest::newRow("SwitchToTab down") << false << int(CustomEvent::SwitchToTab) << page << none;
    // The notification goes out before the front end is told to jump, and the list comparison
    // fixes that order.
    QTest::newRow("JumpToCoverPage")
        << true << int(CustomEvent::JumpToCoverPage) << page
        << QStringList { "common CommonNotify::pushNotify 16|||||||0|10",
                         "im IM::jumpToCoverPage " + page };
    QTest::newRow("JumpToCoverPage down")
        << false << int(CustomEvent::JumpToCoverPage) << page << none;
    QTest::newRow("SearchByNetwork") << true << int(CustomEvent::SearchByNetwork) << page
                                     << QStringList { "im IM::searchByNetwork " + page + "|||" };
    QTest::newRow("ReloadCoverPage") << true << int(CustomEvent::ReloadCoverPage) << page
                                     << QStringList { "im IM::reloadCoverPage 3" };
    // The main form is shown before the chat form, as in the other rows that open a chat. Here
    // type 3 and id 12 are the event's two values.
    QTest::newRow("ShowChatForm") << true << int(CustomEvent::ShowChatForm) << page
                                  << QStringList { "im IM::showMainForm 1",
                                                   "im IM::showChatForm 3|12" };
    QTest::newRow("ShowChatForm down") << false << int(CustomEvent::ShowChatForm) << page << none;
    QTest::newRow("CloseChatForm") << true << int(CustomEvent::CloseChatForm) << page
                                   << QStringList { "im IM::closeChatForm 3|12" };
    QTest::newRow("OpenJumpUrl") << true << int(CustomEvent::OpenJumpUrl) << page
                                 << QStringList { "im IM::openJumpUrl " + page + "|1|3|0" };
    // An empty address is dropped whether the front end is up or down, so it never reaches the
    // fallback.
    QTest::newRow("OpenJumpUrl empty")
        << true << int(CustomEvent::OpenJumpUrl) << QString() << none;
    QTest::newRow("OpenJumpUrl empty down")
        << false << int(CustomEvent::OpenJumpUrl) << QString() << none;
    // Without a front end the address is not lost but goes to the common library.
    QTest::newRow("OpenJumpUrl down")
        << false << int(CustomEvent::OpenJumpUrl) << page
        << QStringList { "common Util::URL::openJumpUrl " + page + "|1" };
    // An item bank address bypasses the front end even though it is up. The capitals show that the
    // host alone, compared without case, decides this.
    QTest::newRow("OpenJumpUrl item bank in capitals")
        << true << int(CustomEvent::OpenJumpUrl) << bankLink
        << QStringList { "common Util::URL::openJumpUrl " + bankShown + "|1" };
    // An in-app link is resolved into a chat and is not opened as a page. The chat's type 2 and id
    // 12 come from the link, not from the event's 3 and 12.
    QTest::newRow("OpenJumpUrl private chat")
        << true << int(CustomEvent::OpenJumpUrl) << "vnclass://sendmsg?talkuserid=12"
        << QStringList { "im IM::showMainForm 1", "im IM::showChatForm 2|12" };
    // The chat cannot be shown without a front end, so the link counts as not handled and takes
    // the way of an ordinary address, with its id masked in the journal.
    QTest::newRow("OpenJumpUrl private chat down")
        << false << int(CustomEvent::OpenJumpUrl) << "vnclass://sendmsg?talkuserid=12"
        << QStringList { "common Util::URL::openJumpUrl vnclass://sendmsg?talkuserid=\u2026|1" };
    // Differs from OpenJumpUrl in the last argument alone, 1 instead of 0; without a front end the
    // two end in the same call.
    QTest::newRow("OpenJumpUrlOutside") << true << int(CustomEvent::OpenJumpUrlOutside) << page
                                        << QStringList { "im IM::openJumpUrl " + page + "|1|3|1" };
    QTest::newRow("OpenJumpUrlOutside down")
        << false << int(CustomEvent::OpenJumpUrlOutside) << page
        << QStringList { "common Util::URL::openJumpUrl " + page + "|1" };
    QTest::newRow("OpenLink") << true << int(CustomEvent::OpenLink) << page
                              << QStringList { "common Util::URL::openJumpUrl " + page + "|0" };
    QTest::newRow("OpenLink nested group chat")
        << true << int(CustomEvent::OpenLink) << "vnclass://webv?url=vnclass://sendmsg?groupid=5"
        << QStringList { "im IM::showMainForm 1", "im IM::showChatForm 4|5" };
    QTest::newRow("OpenCustomService") << true << int(CustomEvent::OpenCustomService) << page
                                       << QStringList { "im IM::openCustomService " + page };
    QTest::newRow("OpenCustomService down")
        << false << int(CustomEvent::OpenCustomService) << page
        << QStringList { "common Util::URL::openJumpUrl " + page + "|0" };
    // An event built from numbers and text carries no prepare form record, and the command has to
    // cope with that by calling nothing. The case with a record is chatFrameAndScreenCapture().
    QTest::newRow("ShowPrepareForm without a record")
        << true << int(CustomEvent::ShowPrepareForm) << page << none;
    QTest::newRow("SchemeOpenWindow")
        << false << int(CustomEvent::SchemeOpenWindow) << page
        << QStringList { "fentra Fentra::schemeOpenWindow 3|" + page };
    QTest::newRow("PlayCourseware") << false << int(CustomEvent::PlayCourseware) << page
                                    << QStringList { "fentra Fentra::kivPlayer refused" };
    // Needs the front end although the call itself goes to another library; the row below shows
    // that it is dropped otherwise.
    QTest::newRow("JoinGroup") << true << int(CustomEvent::JoinGroup) << page
                               << QStringList {
                                      "fentra JoinGroupMembership::requestJoinGroupMembership 3"
                                  };
    QTest::newRow("JoinGroup down") << false << int(CustomEvent::JoinGroup) << page << none;
    // Run with the front end down to show that this command does not depend on it.
    QTest::newRow("ModifyFriendRemark")
        << false << int(CustomEvent::ModifyFriendRemark) << page
        << QStringList { "fentra Fentra::showModifyFriendByWeb 3|12|" + page };
    QTest::newRow("ShowImageViewer") << false << int(CustomEvent::ShowImageViewer) << page
                                     << QStringList { "fentra Fentra::showImageViewer " + page };
    QTest::newRow("ShowConversation") << true << int(CustomEvent::ShowConversation) << page
                                      << QStringList { "im IM::showMainChangeToConversation " };
    QTest::newRow("code 19") << true << 19 << page << none;
    // value1 is the group: chat type 4 opens with id 3, and the 12 travels in the notification
    // alone. The notification is sent last, and also when there is no front end to show the chat.
    QTest::newRow("ShowGroupChatAndNotify")
        << true << int(CustomEvent::ShowGroupChatAndNotify) << page
        << QStringList { "im IM::showMainForm 1", "im IM::showChatForm 4|3",
                         "common CommonNotify::pushNotify 24|3|12|||||0|10" };
    QTest::newRow("ShowGroupChatAndNotify down")
        << false << int(CustomEvent::ShowGroupChatAndNotify) << page
        << QStringList { "common CommonNotify::pushNotify 24|3|12|||||0|10" };
    QTest::newRow("SwitchToTab2") << true << int(CustomEvent::SwitchToTab2) << page
                                  << QStringList { "im IM::switchToTab2 3" };
    QTest::newRow("ShowMainForm") << true << int(CustomEvent::ShowMainForm) << page
                                  << QStringList { "im IM::showMainForm 1" };
    QTest::newRow("ShowMainForm down") << false << int(CustomEvent::ShowMainForm) << page << none;
    // Shows the main form and then opens the address with 0, 8 and 0, the same arguments that a
    // varnukcorvane link gets in inAppLinks_data().
    QTest::newRow("OpenActivateLink")
        << true << int(CustomEvent::OpenActivateLink) << page
        << QStringList { "im IM::showMainForm 1", "im IM::openJumpUrl " + page + "|0|8|0" };
    QTest::newRow("code 24") << true << 24 << page << none;
}

void CommandBusTest::commandsCallTheLibraries()
{
    QFETCH(bool, frontEnd);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    setFrontEnd(frontEnd);

    // postEvent takes ownership and deletes the event after delivery, so it must come from the
    // heap and must not be touched after the post.
    auto *event = new CustomEvent(static_cast<CustomEvent::KsFunction>(code), 3u, 12u, text);
    event->flag1 = true;
    QCoreApplication::postEvent(qApp, event);
    // The bus runs later, from the event queue, never inside the post.
    QVERIFY(journaled().isEmpty());
    // Delivers just the events waiting for qApp, and does so before returning, so the journal is
    // complete on the next line.
    QCoreApplication::sendPostedEvents(qApp);
    QCOMPARE(journaled(), calls);
}

// The commands that reach the chat frame library: the prepare form takes its nine fields in
// order, and a capture lands in the image folder.
void CommandBusTest::chatFrameAndScreenCapture()
{
    setFrontEnd(false);
    // The fields have distinct values so that two swapped ones show. The journal writes the flags
    // as 1 and 0 and joins the number list with a comma, giving 1|1|2|3|one|two|4|0|5,6.
    auto *record = new PrepareFormRecord { 1, true, 2, 3, "one", "two", 4, false, { 5, 6 } };
    QCoreApplication::postEvent(qApp, new CustomEvent(CustomEvent::ShowPrepareForm, record));
    QCoreApplication::postEvent(qApp, new CustomEvent(CustomEvent::StartScreenCapture, 0u));
    QCoreApplication::sendPostedEvents(qApp);
    // Both events were posted before the queue ran, so the order of the lines also checks that
    // they were handled in posting order. The capture is started first and the notification of its
    // end is bound after it.
    QCOMPARE(journaled(),
             (QStringList { "ulmora ChatFrameManager::showPrepareForm 1|1|2|3|one|two|4|0|5,6",
                            "screenshot ScreenShot::startCapture "
                                + vn::UtilPath::imageDownloadPath(false),
                            "ulmora ChatFrameManager::bindEndCaptureNotify " }));
}

// The filter is called directly because the return value is what counts: false lets Qt go on
// delivering an event that is not a command. A null event must give false too and not be
// dereferenced.
void CommandBusTest::otherEventsPassUntouched()
{
    QEvent event(QEvent::User);
    QVERIFY(!m_filter->eventFilter(qApp, &event));
    QVERIFY(!m_filter->eventFilter(qApp, nullptr));
}

// handled is the return value of dealUrlRequest(), and false tells the caller to open the link
// some other way. Every row that expects false therefore expects an empty journal as well; a call
// there would mean that the link is opened twice.
void CommandBusTest::inAppLinks_data()
{
    QTest::addColumn<bool>("frontEnd");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QStringList>("calls");

    const QStringList privateChat { "im IM::showMainForm 1", "im IM::showChatForm 2|12" };
    const QStringList groupChat { "im IM::showMainForm 1", "im IM::showChatForm 4|7" };
    QTest::newRow("class link") << true << "varnukcorvane://join?ticket=T" << true
                                << QStringList {
                                       "im IM::showMainForm 1",
                                       "im IM::openJumpUrl varnukcorvane://join?ticket=\u2026|0|8|0"
                                   };
    QTest::newRow("class link down")
        << false << "varnukcorvane://activate" << false << QStringList();
    QTest::newRow("capitals") << true << "VNCLASS://SendMsg?talkuserid=12" << true << privateChat;
    QTest::newRow("private down") << false << "vnclass://sendmsg?talkuserid=12" << false
                                  << QStringList();
    // Priority goes by parameter name and not by position: tgroupid=7 wins although groupid=9
    // stands before it.
    QTest::newRow("tgroupid before groupid")
        << true << "vnclass://sendmsg?groupid=9&tgroupid=7" << true << groupChat;
    // talkuserid outranks groupid in the same way, so this opens the private chat 12 and not the
    // group chat 7.
    QTest::newRow("talkuserid first")
        << true << "vnclass://sendmsg?groupid=7&talkuserid=12" << true << privateChat;
    // A value that is no number becomes id 0 and the link still counts as handled; it does not
    // fall through to a browser.
    QTest::newRow("no number is 0")
        << true << "vnclass://sendmsg?talkuserid=x" << true
        << QStringList { "im IM::showMainForm 1", "im IM::showChatForm 2|0" };
    QTest::newRow("program page") << true << "vnclass://sendmsg?type=1&id=12" << true
                                  << privateChat;
    QTest::newRow("type without id")
        << true << "vnclass://sendmsg?type=1" << false << QStringList();
    QTest::newRow("nothing known") << true << "vnclass://sendmsg?who=1" << false << QStringList();
    // The configured product host is unwrapped like webv, again without regard to case. Compare
    // the row "other host", where the same nested link is ignored.
    QTest::newRow("product host nested")
        << true << "vnclass://" + kProductWeb.toUpper() + "?url=vnclass://sendmsg?groupid=7" << true
        << groupChat;
    // Unwrapping leads to an ordinary web page, which is no in-app link, so the answer is false
    // and nothing is opened here.
    QTest::newRow("webv nested web page")
        << true << "vnclass://webv?url=https://a.example.test/" << false << QStringList();
    QTest::newRow("webv without url") << true << "vnclass://webv?x=1" << false << QStringList();
    QTest::newRow("other host") << true << "vnclass://other?url=vnclass://sendmsg?groupid=7"
                                << false << QStringList();
    QTest::newRow("other scheme") << true << "https://sendmsg/?talkuserid=12" << false
                                  << QStringList();
}

// No event is posted, so the calls are in the journal as soon as dealUrlRequest() returns.
void CommandBusTest::inAppLinks()
{
    QFETCH(bool, frontEnd);
    QFETCH(QString, link);
    QFETCH(bool, handled);
    QFETCH(QStringList, calls);
    setFrontEnd(frontEnd);

    QCOMPARE(m_filter->dealUrlRequest(link), handled);
    QCOMPARE(journaled(), calls);
}

// Checks both sides of the limit: a link nested exactly maxNesting() times still opens its chat,
// one level more opens nothing.
void CommandBusTest::nestingPastTheCapOpensNothing()
{
    setFrontEnd(true);
    const auto nested = [](int depth) {
        QString link = QStringLiteral("vnclass://sendmsg?groupid=7");
        for (int i = 0; i < depth; ++i)
            link = "vnclass://webv?url=" + link;
        return link;
    };
    QVERIFY(m_filter->dealUrlRequest(nested(CustomEventFilter::maxNesting())));
    // The two calls are the main form and the chat form, as for a link that is not nested.
    QCOMPARE(journaled().size(), 2);

    outside::Journal::clear();
    vn::Trace::clear();
    // The answer is true although nothing opens: false would make the caller pass the link on to
    // its fallback. The trace line is then the one sign that the link was dropped, which is why it
    // is checked too.
    QVERIFY(m_filter->dealUrlRequest(nested(CustomEventFilter::maxNesting() + 1)));
    QVERIFY(journaled().isEmpty());
    QVERIFY(vn::Trace::lines().join('\n').contains("dealUrlRequest nested deeper"));
    // A link deep enough to exhaust the stack is dropped as well.
    QVERIFY(m_filter->dealUrlRequest(nested(100000 / 40)));
}

QTEST_MAIN(CommandBusTest)
#include "tst_commandbus.moc"

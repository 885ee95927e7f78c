/*
 * Feeds launch links to a main window and compares the journaled calls they cause with an expected
 * list. A link enters either as a file-open event sent to the application, which passes through
 * its event filters, or straight through parseUrlProtocol() when the test starts before the login.
 * outcomes() then reduces the journal to the few calls that count as a result. Tests that compare
 * outcomes clear the journal after the set-up they don't want to see, since it is shared by the
 * whole process.
 */
#include "mainwindowfixture.h"

#include "commonmessagebox.h"
#include "im.h"
#include "iuserinfo.h"
#include "iuserstore.h"
#include "journal.h"
#include "mainwindow.h"
#include "outsidefixture.h"
#include "utildata.h"
#include "utilpath.h"
#include "utilvnbase.h"
#include "vntrace.h"
#include "webenginetest.h"

#include <QApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>

using localschool::AppServices;

namespace {

const int kWaitMs = MainWindowFixture::waitMs();
const QString kOtherUserBox = "CommonMessageBox::showModal 2  Please switch this client-side "
                              "login ID to keep consistent with the web login ID";
const QString kNotForClassBox = "CommonMessageBox::showModal 4  This client-side login ID and the "
                                "web login ID are not consistent and cannot be attened, please "
                                "relogin.";
const QString kLinkLogin = "IMessageLogin::login learner 0 1 1";

// What a launch link may lead to: a command of the bus reaching the front end, a box, a login.
QStringList outcomes()
{
    // Compared with the whole first word of a journal line, so a call whose name merely begins
    // like one of these is not counted.
    static const QStringList kinds { "IM::showChatForm", "IM::openJumpUrl", "IM::showMainForm",
                                     "CommonMessageBox::showModal", "IMessageLogin::login" };
    QStringList seen;
    for (const QString &call : journalCalls()) {
        if (kinds.contains(call.section(' ', 0, 0)))
            seen << call;
    }
    return seen;
}

// A link as the journal writes it: scheme, host, path and the query's names.
QString journaled(const QString &link)
{
    const int query = link.indexOf('?');
    QStringList names;
    for (const QString &item : link.mid(query + 1).split('&'))
        names << item.section('=', 0, 0) + QStringLiteral("=\u2026");
    return link.left(query + 1) + names.join('&');
}

void openLink(const QString &link)
{
    // Sent to the application object, the event meets the filters installed there, the main window
    // among them; sendEvent returns once it has been handled.
    QFileOpenEvent event { QUrl(link) };
    QCoreApplication::sendEvent(qApp, &event);
    // The commands it posted run.
    QCoreApplication::processEvents();
}

void saveAccount(const QByteArray &account, const QByteArray &accessToken)
{
    IFileModule *files = vn::UtilVnBase::getFileModule();
    tAccountInfo record;
    std::strcpy(record.account, account.constData());
    std::strcpy(record.accessToken, accessToken.constData());
    std::strcpy(record.refreshToken, "rt-saved");
    record.userId = AppServices::learnerId();
    // Set for this saved record only; the sibling helper for the main window's tests leaves the
    // field as the record's constructor has it.
    record.flag1 = 1;
    files->getUserStore()->saveAccount(record);
    files->release();
}

QJsonObject learnerReply()
{
    // Names the same user as logInLearner() but carries no tokens, which these tests do not look
    // at.
    return { { "result", 2 },
             { "userId", qint64(AppServices::learnerId()) },
             { "webUserId", qint64(MainWindowFixture::learnerWebId()) },
             { "account", QString::fromLatin1(AppServices::learnerAccount()) } };
}

} // namespace

// Launch links of the client's own schemes: what each leads to while the learner is logged in
// and when it arrives before the login, and what a link may never do.
class LaunchLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void whileLoggedIn_data();
    void whileLoggedIn();
    void beforeLogin_data();
    void beforeLogin();
    void switchBoxRestartsWithTheLink_data();
    void switchBoxRestartsWithTheLink();
    void runningClientTakesNothingFromASchoolSwitchLink();
    void tracedLinkKeepsNoValue();

private:
    void start(int appType = 32);
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void LaunchLinksTest::start(int appType)
{
    m_fixture = std::make_unique<MainWindowFixture>(
        appType,
        QMap<QString, QString> {
            { "hosts/productWeb", "web.varnuk.test" },
            { "urls/programDetailUrl", "https://school.varnuk.test/program/%1" } });
    m_fixture->createWindow();
}

// Qt Test calls this after every data row as well as after plain tests, so each row gets a new
// server, kernel and window.
void LaunchLinksTest::cleanup()
{
    m_fixture.reset();
}

void LaunchLinksTest::whileLoggedIn_data()
{
    QTest::addColumn<int>("appType");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("expected");

    // The lists are compared whole and in order: a missing call, an additional one or a swapped
    // pair fails the row.
    const QStringList privateChat { "IM::showMainForm 1", "IM::showChatForm 2 7" };
    const QStringList groupChat { "IM::showMainForm 1", "IM::showChatForm 4 9" };
    const QStringList webPage { "IM::openJumpUrl https://school.varnuk.test/page 1 1 0" };
    const QStringList forward { "IM::showMainForm 1" };
    const QString activate = "vnclass://activate?vnuserid=5001&vnusername=learner&classId=3";
    // Both ids are given and the private chat is expected, "2 7" and not "4 9", so talkuserid
    // takes precedence.
    QTest::newRow("talkuserid before groupid")
        << 32 << "vnclass://sendmsg?talkuserid=7&groupid=9" << privateChat;
    QTest::newRow("tgroupid") << 32 << "vnclass://sendmsg?tgroupid=9" << groupChat;
    QTest::newRow("groupid, other scheme")
        << 32 << "varnukcorvane://sendmsg?groupid=9" << groupChat;
    // An empty list means that the link leads to nothing: no page, no box, not even the main form
    // coming forward.
    QTest::newRow("type without id") << 32 << "vnclass://sendmsg?type=1" << QStringList();
    QTest::newRow("program page")
        << 32 << "vnclass://sendmsg?type=1&id=42"
        << QStringList { "IM::openJumpUrl https://school.varnuk.test/program/42 1 1 0" };
    QTest::newRow("sendmsg, this user")
        << 32 << "vnclass://sendmsg?vnuserid=5001&talkuserid=7" << privateChat;
    QTest::newRow("sendmsg, another user")
        << 32 << "vnclass://sendmsg?vnuserid=6000&talkuserid=7" << QStringList { kOtherUserBox };
    QTest::newRow("webv in capitals")
        << 32 << "VNCLASS://WEBV?url=https://school.varnuk.test/page" << webPage;
    QTest::newRow("product web host")
        << 32 << "vnclass://web.varnuk.test?url=https://school.varnuk.test/page" << webPage;
    QTest::newRow("activeapp") << 32 << "vnclass://activeapp" << forward;
    QTest::newRow("activeapp, school edition") << 16 << "vnclass://activeapp" << QStringList();
    QTest::newRow("callactiveapp, this account")
        << 32 << "vnclass://callactiveapp?username=learner" << forward;
    QTest::newRow("callactiveapp, another account")
        << 32 << "vnclass://callactiveapp?username=other" << QStringList();
    // The page is opened with the full link, but the journal shows it without its values, so the
    // expectation goes through journaled() too.
    QTest::newRow("activate, this user")
        << 32 << activate
        << QStringList { "IM::showMainForm 1",
                         "IM::openJumpUrl " + journaled(activate) + " 0 8 0" };
    // A matching vnusername is not enough: without vnuserid the link is treated like one for user
    // 6000. Unlike sendmsg for another user, activate brings the main form forward before the box.
    QTest::newRow("activate without vnuserid")
        << 32 << "vnclass://activate?vnusername=learner"
        << QStringList { "IM::showMainForm 1", kOtherUserBox };
    QTest::newRow("activate, another user")
        << 32 << "vnclass://activate?vnuserid=6000&vnusername=learner"
        << QStringList { "IM::showMainForm 1", kOtherUserBox };
    QTest::newRow("changeComp") << 32 << "vnclass://changeComp?account=learner&club_auth=x"
                                << QStringList();
    QTest::newRow("other scheme") << 32 << "http://sendmsg?talkuserid=7" << QStringList();
    QTest::newRow("other host") << 32 << "vnclass://other?talkuserid=7" << QStringList();
}

void LaunchLinksTest::whileLoggedIn()
{
    QFETCH(int, appType);
    QFETCH(QString, link);
    QFETCH(QStringList, expected);
    start(appType);
    QVERIFY(m_fixture->logInLearner());
    // The login itself shows the main form and calls the login interface; clearing here leaves
    // just what the link does.
    outside::Journal::clear();
    openLink(link);
    QCOMPARE(outcomes(), expected);
}

void LaunchLinksTest::beforeLogin_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("savedToken");
    QTest::addColumn<QStringList>("expected");

    const QString activate = "vnclass://activate?vnuserid=5001&vnusername=learner&classId=3";
    // One pending link is kept: the later one replaces the earlier, so the group chat 9 opens and
    // the private chat 7 does not.
    QTest::newRow("the second of two links")
        << QStringList { "vnclass://sendmsg?talkuserid=7", "vnclass://sendmsg?groupid=9" } << false
        << QStringList { kLinkLogin, "IM::showMainForm 1", "IM::showChatForm 4 9" };
    // A link that waited for the login and turns out to be for someone else gives a different box
    // from the one shown to a user already logged in, and no main form call.
    QTest::newRow("a chat for another web user")
        << QStringList { "vnclass://sendmsg?vnuserid=6000&talkuserid=7" } << false
        << QStringList { kLinkLogin, kNotForClassBox };
    QTest::newRow("a class link of another user")
        << QStringList { "vnclass://activate?vnuserid=6000&vnusername=learner" } << false
        << QStringList { kLinkLogin, kNotForClassBox };
    // This row and the next expect the same calls; they differ in who starts the login, the link
    // itself or the test.
    QTest::newRow("a class link logs the saved account in")
        << QStringList { activate } << true
        << QStringList { kLinkLogin, "IM::showMainForm 1",
                         "IM::openJumpUrl " + journaled(activate) + " 0 8 0" };
    QTest::newRow("a class link waits for the user without a saved token")
        << QStringList { activate } << false
        << QStringList { kLinkLogin, "IM::showMainForm 1",
                         "IM::openJumpUrl " + journaled(activate) + " 0 8 0" };
}

void LaunchLinksTest::beforeLogin()
{
    QFETCH(QStringList, links);
    QFETCH(bool, savedToken);
    QFETCH(QStringList, expected);
    start();
    // The record has to be there before the links are parsed, as the class link's own login
    // depends on the saved token.
    if (savedToken)
        saveAccount(AppServices::learnerAccount(), "at-saved");
    outside::Journal::clear();
    // Scripted before the links are parsed: with a saved token the login starts without the test,
    // and the reply must be waiting by then. logIn() sets it again on the other path.
    m_fixture->services()->setLoginReply(learnerReply());
    for (const QString &link : links)
        m_fixture->window()->parseUrlProtocol(link);
    // A class link with a saved token logs in by itself; otherwise the user does.
    if (savedToken)
        QTRY_VERIFY_WITH_TIMEOUT(outcomes().contains(kLinkLogin), kWaitMs);
    else
        QVERIFY(m_fixture->logIn(learnerReply()));
    // The login's result is handed out before the kept link runs, so the full list is awaited. On
    // a timeout the calls seen so far are printed one to a line.
    QTRY_VERIFY2_WITH_TIMEOUT(outcomes() == expected, qPrintable(outcomes().join('\n')), kWaitMs);
}

void LaunchLinksTest::switchBoxRestartsWithTheLink_data()
{
    QTest::addColumn<QString>("link");

    QTest::newRow("sendmsg") << "vnclass://sendmsg?vnuserid=6000&talkuserid=7";
    QTest::newRow("activate") << "vnclass://activate?vnuserid=6000&vnusername=other&ticket=t1";
}

void LaunchLinksTest::switchBoxRestartsWithTheLink()
{
    QFETCH(QString, link);
    start();
    QVERIFY(m_fixture->logInLearner());
    openLink(link);
    // The box may belong to the main window or to the front end's main form, so both are searched.
    CommonMessageBox *box = m_fixture->window()->findChild<CommonMessageBox *>();
    if (!box)
        box = IM::getInstance()->getMainForm()->findChild<CommonMessageBox *>();
    QVERIFY(box);
    // Agreeing to switch the user is what makes the client store the link for its next start.
    QTest::mouseClick(box->findChild<QPushButton *>("yes"), Qt::LeftButton);
    // The link waits for the new instance in an owner-only file, not in its arguments.
    const QDir data(vn::UtilPath::appDataPath(false));
    const QStringList files = data.entryList({ "relaunch-*.link" }, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(data.filePath(files.constFirst()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), link);
    QVERIFY(OutsideFixture::isOwnerOnly(file.fileName()));
    // Removed so that no file of this row is left to be counted by a later one, which expects
    // exactly one.
    file.remove();
}

void LaunchLinksTest::runningClientTakesNothingFromASchoolSwitchLink()
{
    start();
    QVERIFY(m_fixture->logInLearner());
    IUserInfo *user = Util::Data::getMySelfUser();
    // A known value of the user's own, so that the check below can tell an untouched club auth
    // from one replaced by the link's "stolen".
    user->setClubAuth("club-own");
    outside::Journal::clear();
    openLink("vnclass://changecomp?refreshToken=r&accessToken=a&account=learner&club_auth=stolen"
             "&strJson=%7B%7D");
    QCOMPARE(user->getClubAuth(), QByteArray("club-own"));
    // The reference taken above is kept over the link's handling, so the same user object is read
    // before and after.
    user->release();
    QCOMPARE(outcomes(), QStringList());
    // Unchanged data alone would also fit a link that never arrived; the trace line proves that it
    // was received and turned down.
    QVERIFY(!vn::Trace::lines().filter("changecomp link ignored").isEmpty());
}

void LaunchLinksTest::tracedLinkKeepsNoValue()
{
    start();
    // Drops what the start-up traced, so the checks see the lines of this one link.
    vn::Trace::clear();
    m_fixture->window()->parseUrlProtocol(
        "vnclass://activate?vnuserid=5001&vnusername=learner&ticket=TICKET1&sign=SIGN1"
        "&accessToken=TOKEN1");
    const QString traced = vn::Trace::lines().join('\n');
    // The parameter's name must be there, which shows that the link was traced at all; without
    // this an empty trace would pass the checks for absent values.
    QVERIFY(traced.contains("parseUrlProtocol vnclass://activate?vnuserid="));
    for (const char *secret : { "TICKET1", "SIGN1", "TOKEN1", "learner" })
        QVERIFY2(!traced.contains(secret), secret);
}

int main(int argc, char **argv)
{
    // Runs before QApplication exists, because Qt WebEngine needs some of its set-up, such as
    // context sharing, done before the application object is made.
    webtest::prepareEngine();
    QApplication application(argc, argv);
    LaunchLinksTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launchlinks.moc"

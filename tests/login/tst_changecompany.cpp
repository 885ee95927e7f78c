/*
 * Runs the switch-school page inside its dialog, from loading the list through picking a school to
 * the restart request. The page begins on a loading page, replaces it with the list once the
 * server has answered, and can go on to a join page and return to a new list. Picking another open
 * school brings up a question, and its yes button asks for a restart with a link kept in a file.
 * Tests wait for each page before using it, and a test that asked for a restart must settle the
 * queued quit before later waits.
 */
#include "basewidgets.h"
#include "commonmessagebox.h"
#include "companyitem.h"
#include "formbindcompany.h"
#include "formchangecompany.h"
#include "formchoosecompany.h"
#include "formcommondialog.h"
#include "formloadingcompany.h"
#include "idatacenter.h"
#include "imessagelogin.h"
#include "journal.h"
#include "kernelref.h"
#include "recordedrequest.h"
#include "relaunchlink.h"
#include "schoolfixture.h"
#include "scriptedreply.h"
#include "toasthint.h"
#include "utili18n.h"
#include "utilpath.h"
#include "utilvnbase.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

// Matches the whole call name within one library's entries, counted since the journal was last
// cleared.
bool journaled(const char *library, const char *call)
{
    for (const outside::JournalEntry &entry : outside::Journal::entries(library)) {
        if (entry.call == QLatin1String(call))
            return true;
    }
    return false;
}

// The link the restart was asked with, from the owner-only file it was kept in; empty when
// there is no such file or others may read it.
QString keptLink()
{
    const QDir folder(vn::UtilPath::appDataPath(false));
    const QStringList kept = folder.entryList({ "relaunch-*.link" }, QDir::Files);
    // More than one kept link also gives an empty string, so a leftover file cannot pass for the
    // link of this test.
    if (kept.size() != 1 || !OutsideFixture::isOwnerOnly(folder.filePath(kept.first())))
        return QString();
    QFile file(folder.filePath(kept.first()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A restart request ends the event loop: the quit it queued is let run, and a loop of the
// application's own then clears what it left, so that later waits still wait.
void settleRestartRequest()
{
    QCoreApplication::processEvents();
    // The zero timer fires only once exec() is running, so that loop ends by itself at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class ChangeCompanyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listShowsInTheDialog();
    void onlyAnotherOpenSchoolIsAsked_data();
    void onlyAnotherOpenSchoolIsAsked();
    void speakerIsAskedToEndTheBroadcast();
    void yesRelaunchesIntoTheSchool_data();
    void yesRelaunchesIntoTheSchool();
    void joiningReturnsToAListWithTheNewSchool();
    void failedLoadStopsWithAToast();

private:
    void openDialog();
    CommonMessageBox *pick(uint32_t id);

    std::unique_ptr<SchoolFixture> m_fixture;
    std::unique_ptr<QWidget> m_owner;
    // The dialog deletes the page, and QPointer then turns null by itself, which cleanup() relies
    // on.
    QPointer<FormChangeCompany> m_page;
};

void ChangeCompanyTest::initTestCase()
{
    Q_INIT_RESOURCE(app_resources);
    qRegisterMetaType<uint32_t>("uint32_t");
}

void ChangeCompanyTest::init()
{
    m_fixture = std::make_unique<SchoolFixture>();
    QString error;
    QVERIFY2(m_fixture->start(&error), qPrintable(error));
    QVERIFY(Util::I18N::instance()->setLanguage(true, QLocale::English));
    // The name holds characters with a meaning in links, "%", "&", "=" and "+", to test the
    // escaping of the relaunch link.
    m_fixture->schools().addSchool(
        { 15, QStringLiteral("50% & more = fun+"), QStringLiteral("FUN-15"), true, {} });
    // The server knows five joined schools but the store only 11, so a full list shows that the
    // page loaded it from the server. Here 12 stands before 11, so the sorting of the list shows
    // too.
    m_fixture->schools().setJoined({ 12, 11, 13, 14, 15 });
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(11);
    outside::Journal::clear();
}

void ChangeCompanyTest::cleanup()
{
    // The dialog deletes itself, and the page with it, once closed.
    if (m_page)
        m_page->window()->close();
    // Waits until the page is really gone, because it must not outlive its owner window or the
    // kernel, which the next two lines take down.
    QTRY_VERIFY(!m_page);
    m_owner.reset();
    m_fixture.reset();
}

void ChangeCompanyTest::openDialog()
{
    m_owner = std::make_unique<QWidget>();
    m_owner->setGeometry(100, 80, 900, 700);
    m_owner->show();
    auto *dialog = new FormCommonDialog(m_owner.get(), true);
    m_page = new FormChangeCompany;
    dialog->setTop(false);
    dialog->setContentWidget(m_page);
    dialog->setContentWidgetFixedSize(QSize(370, 550));
    dialog->setDialogTitle(QStringLiteral("switch school"));
    dialog->showModal();
    // Checked right after showing, before the list can have been loaded; tests then poll
    // choosePage() until it exists.
    QCOMPARE(m_page->currentPage(), m_page->loadingPage());
    QVERIFY(m_page->loadingPage()->movie()->state() == QMovie::Running);
}

// Emits the list's own signal in place of a click, so ids without a usable row can be tried too.
// Returns null when the page asks nothing.
CommonMessageBox *ChangeCompanyTest::pick(uint32_t id)
{
    emit m_page->choosePage()->choosedCompany(id);
    return m_page->findChild<CommonMessageBox *>();
}

void ChangeCompanyTest::listShowsInTheDialog()
{
    openDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage(), kWaitMs);
    FormChooseCompany *list = m_page->choosePage();
    QCOMPARE(m_page->currentPage(), list);
    // isHidden() tells that the button itself was hidden, whatever the state of its parents.
    QVERIFY(list->findChild<QPushButton *>("backBtn")->isHidden());
    QStringList ids;
    for (int row = 0; row < list->companyList()->count(); ++row)
        ids << QString::number(
            static_cast<CompanyItem *>(list->companyList()->treeItem(row))->companyId());
    // The server's order 12 11 13 14 15 becomes 11 12 13 14 15: the current school moves to the
    // front and the others keep their order.
    QCOMPARE(ids.join(' '), "11 12 13 14 15");
}

void ChangeCompanyTest::onlyAnotherOpenSchoolIsAsked_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("question");

    // An empty question means that no box may appear; the first three ids are each turned down for
    // a different reason.
    QTest::newRow("the current school") << 11u << "";
    QTest::newRow("a finished school") << 13u << "";
    QTest::newRow("an unknown school") << 99u << "";
    QTest::newRow("another school") << 12u << "Are you sure swicth to Hill School";
}

void ChangeCompanyTest::onlyAnotherOpenSchoolIsAsked()
{
    QFETCH(uint, id);
    QFETCH(QString, question);
    openDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage(), kWaitMs);
    CommonMessageBox *box = pick(id);
    // The box must exist exactly when a question is expected; rows without one end here.
    QCOMPARE(box != nullptr, !question.isEmpty());
    if (!box)
        return;
    QCOMPARE(box->findChild<QLabel *>("text")->text(), question);
    QCOMPARE(box->findChild<QLabel *>("title")->text(), QString("switch school"));
    QCOMPARE(box->type(), 2);
    QVERIFY(box->isModal() || box->windowModality() != Qt::NonModal);
    // Refusing leaves everything as it was: no restart is requested and the list stays in view.
    box->findChild<QPushButton *>("no")->click();
    QVERIFY(!journaled("common", "Util::Misc::requestRestartApplication"));
    QCOMPARE(m_page->currentPage(), m_page->choosePage());
}

void ChangeCompanyTest::speakerIsAskedToEndTheBroadcast()
{
    m_fixture->setSetting("kernel/pollMs", 50);
    m_fixture->app().setLoginReply({ { "result", 2 }, { "userId", 1001 } });
    // The speaker is the same user, 1001, that the login reply names, which makes the broadcast
    // the user's own.
    m_fixture->app().pushEvent({ { "type", "live" }, { "groupId", 5 }, { "speakerId", 1001 } });
    KernelRef<IMessageLogin> login { vn::UtilVnBase::getMessageLogin() };
    tLoginRequest request;
    request.account = "learner";
    request.accessToken = "at-learner";
    login->login(&request, 1);
    // The kernel must have taken in the live event before the pick, or the ordinary question would
    // be asked.
    QTRY_VERIFY_WITH_TIMEOUT(journaled("kernel", "live"), kWaitMs);
    openDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage(), kWaitMs);
    CommonMessageBox *box = pick(12);
    QVERIFY(box);
    QCOMPARE(box->findChild<QLabel *>("text")->text(),
             QString("Are you sure stop current broadcast then swicth to Hill School"));
}

void ChangeCompanyTest::yesRelaunchesIntoTheSchool_data()
{
    QTest::addColumn<uint>("id");

    QTest::newRow("ASCII with %, & and =") << 15u;
    QTest::newRow("UTF-8 name") << 14u;
}

void ChangeCompanyTest::yesRelaunchesIntoTheSchool()
{
    QFETCH(uint, id);
    openDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage(), kWaitMs);
    // Read before the answer, so the link is compared with the record as it stood when the school
    // was picked.
    const QByteArray json = SchoolFixture::store()->getCompany(id)->getJson();
    CommonMessageBox *box = pick(id);
    QVERIFY(box);
    box->findChild<QPushButton *>("yes")->click();
    QVERIFY(journaled("common", "Util::Misc::requestRestartApplication"));
    const QString link = keptLink();
    // Settled before the comparisons, since a failed one leaves the function at once and the
    // queued quit would disturb the next test's waits.
    settleRestartRequest();
    QVERIFY(link.startsWith("vnclass://changeComp?refreshToken="));
    QCOMPARE(RelaunchLink::schoolJson(link), json);
    // These tokens show wrong escaping: a bare "+" could be read as a blank, a bare "&" would end
    // the value early, and decoding twice would turn "%2B" into "+". The "-" tells a missing value
    // from an empty one.
    QCOMPARE(RelaunchLink::value(link, "refreshToken").value_or("-"), QByteArray("rt-learner+1=2"));
    QCOMPARE(RelaunchLink::value(link, "accessToken").value_or("-"), QByteArray("at-learner&1%2B"));
    QCOMPARE(RelaunchLink::value(link, "account").value_or("-"), QByteArray("learner"));
    QCOMPARE(RelaunchLink::value(link, "club_auth").value_or("-"), QByteArray("club-learner-1001"));
    // Nothing of the link stands in the journal or the trace.
    for (const outside::JournalEntry &entry : outside::Journal::entries())
        QVERIFY(!entry.arguments.join(' ').contains("club-learner-1001"));
}

void ChangeCompanyTest::joiningReturnsToAListWithTheNewSchool()
{
    // Replaces the five schools from init() with two, so that the joined one makes the third.
    m_fixture->schools().setJoined({ 12, 11 });
    openDialog();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage(), kWaitMs);
    // Watches the old list without owning it and turns null when it is deleted.
    QPointer<FormChooseCompany> before = m_page->choosePage();
    before->findChild<QPushButton *>("pushButton")->click();
    FormBindCompany *join = m_page->bindPage();
    QVERIFY(join);
    QCOMPARE(m_page->currentPage(), join);
    // The list is replaced from inside the join's completion: it is gone from sight there
    // and from memory only afterwards.
    bool aliveInside = false;
    bool hiddenInside = false;
    // Slots run in the order of connection, so this one, connected after the page made its own
    // connections, sees the state the page leaves behind. Deleting the list at this point would
    // pull it away from code still running.
    connect(join, &FormBindCompany::bindSuccess, this, [&] {
        aliveInside = !before.isNull();
        hiddenInside = before && before->isHidden() && m_page->choosePage() != before;
    });
    join->findChild<QLineEdit *>("authCode")->setText("RIVER-14");
    join->findChild<QLineEdit *>("realName")->setText("Ann Lee");
    join->findChild<QPushButton *>("joinCompany")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->choosePage() != before, kWaitMs);
    QVERIFY(aliveInside);
    QVERIFY(hiddenInside);
    // Deferred deletion needs the event loop, which this wait keeps running.
    QTRY_VERIFY(before.isNull());
    FormChooseCompany *list = m_page->choosePage();
    QCOMPARE(m_page->currentPage(), list);
    QCOMPARE(list->companyList()->count(), 3);
    // The list puts the current 11 first, while the store keeps the server's order with the new 14
    // at the end.
    QCOMPARE(static_cast<CompanyItem *>(list->companyList()->treeItem(0))->companyId(), 11u);
    QCOMPARE(SchoolFixture::storeText(), "12 11* 14");
    // Back from a second join page: a new list again.
    list->findChild<QPushButton *>("pushButton")->click();
    m_page->bindPage()->findChild<QPushButton *>("backBtn")->click();
    QCOMPARE(m_page->currentPage(), m_page->choosePage());
    QVERIFY(m_page->choosePage() != list);
}

void ChangeCompanyTest::failedLoadStopsWithAToast()
{
    m_fixture->server().route(
        "/school/list", [](const RecordedRequest &) { return ScriptedReply::json("{}", 500); });
    openDialog();
    ToastHint *toast = nullptr;
    // The assignment is repeated on each try until a toast is found, and the pointer is then used
    // below.
    QTRY_VERIFY_WITH_TIMEOUT(toast = m_page->findChild<ToastHint *>(), kWaitMs);
    QCOMPARE(toast->findChild<QLabel *>("text")->text(),
             QString("Network error. Please try later."));
    // No hide timer runs, so the message stays with the stopped loading page instead of leaving it
    // without a word.
    QVERIFY(!toast->isHideTimerRunning());
    QCOMPARE(m_page->currentPage(), m_page->loadingPage());
    QVERIFY(m_page->loadingPage()->movie()->state() == QMovie::NotRunning);
    QVERIFY(!m_page->choosePage());
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ChangeCompanyTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_changecompany.moc"

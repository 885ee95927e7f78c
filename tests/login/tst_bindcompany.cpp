/*
 * Drives the join page as a user would, by filling the code and name fields and pressing the
 * button, against the local school service. Finishing the code starts a lookup that shows a school
 * card, and the button sends the join, which ends in bindSuccess and a new record in the kernel's
 * store. Results are read from three sides: the page's widgets, the requests the server recorded
 * and the journal of kernel calls. Each test gets a fresh fixture and page, and the journal is
 * cleared once both are up.
 */
#include "formbindcompany.h"
#include "formcompanyitem.h"
#include "idatacenter.h"
#include "journal.h"
#include "pngmovie.h"
#include "recordedrequest.h"
#include "schoolfixture.h"
#include "scriptedreply.h"
#include "toasthint.h"
#include "utili18n.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// Upper limit in milliseconds; a wait ends as soon as its condition holds.
const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

// The search goes through all levels below the page, and toasts that are hidden but not yet
// deleted count too.
QStringList toasts(QWidget &page)
{
    QStringList texts;
    for (ToastHint *toast : page.findChildren<ToastHint *>())
        texts << toast->findChild<QLabel *>("text")->text();
    return texts;
}

// Gives an empty string while there is no card, so it can be polled from before the lookup is
// answered.
QString cardName(FormBindCompany &page)
{
    FormCompanyItem *card = page.companyCard();
    return card ? card->findChild<QLabel *>("name")->text() : QString();
}

} // namespace

class BindCompanyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void blanksCountAsEmpty();
    void lookupShowsTheSchool_data();
    void lookupShowsTheSchool();
    void typingCancelsAPendingLookup();
    void failuresAreToldAndLeaveTheFields_data();
    void failuresAreToldAndLeaveTheFields();
    void joinAddsTheSchoolAndKeepsTheCurrentOne();
    void focusColoursTheFrames();
    void closingWithTheCodeFocusedLooksNothingUp();

private:
    void type(QLineEdit *edit, const QString &text, bool finish);
    QList<RecordedRequest> requestsTo(const QByteArray &path) const;

    std::unique_ptr<SchoolFixture> m_fixture;
    std::unique_ptr<FormBindCompany> m_page;
    // The page owns these three widgets; init() finds them anew, and they must not be used once
    // m_page is reset.
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_join = nullptr;
};

void BindCompanyTest::initTestCase()
{
    Q_INIT_RESOURCE(app_resources);
    // Makes the type known by this name, which QSignalSpy needs to record a signal argument
    // declared with it.
    qRegisterMetaType<uint32_t>("uint32_t");
}

void BindCompanyTest::init()
{
    m_fixture = std::make_unique<SchoolFixture>();
    QString error;
    QVERIFY2(m_fixture->start(&error), qPrintable(error));
    QVERIFY(Util::I18N::instance()->setLanguage(true, QLocale::English));
    m_page = std::make_unique<FormBindCompany>();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_code = m_page->findChild<QLineEdit *>("authCode");
    m_name = m_page->findChild<QLineEdit *>("realName");
    m_join = m_page->findChild<QPushButton *>("joinCompany");
    // Cleared last, so that calls made by the kernel's start and by the page's construction do not
    // count in a test.
    outside::Journal::clear();
}

void BindCompanyTest::cleanup()
{
    // The page goes first, while the kernel it works with is still running; the fixture's
    // destructor stops that kernel.
    m_page.reset();
    m_fixture.reset();
}

// setText() does not emit editingFinished, which a user causes with Enter or by leaving the field.
// With finish set the signal is emitted by hand, which is what starts a lookup.
void BindCompanyTest::type(QLineEdit *edit, const QString &text, bool finish)
{
    edit->setFocus();
    edit->setText(text);
    if (finish)
        emit edit->editingFinished();
}

// Keeps the order in which the server recorded the requests, so last() is the newest. The path is
// compared whole and without the query, which is held separately.
QList<RecordedRequest> BindCompanyTest::requestsTo(const QByteArray &path) const
{
    QList<RecordedRequest> seen;
    for (const RecordedRequest &request : m_fixture->server().requests()) {
        if (request.path == path)
            seen << request;
    }
    return seen;
}

// Walks the button through its states: a name alone is not enough, a code of blanks adds nothing,
// both filled enable it, and a name turned to blanks disables it again.
void BindCompanyTest::blanksCountAsEmpty()
{
    QVERIFY(!m_join->isEnabled());
    type(m_name, "  Ann Lee ", false);
    QVERIFY(!m_join->isEnabled());
    type(m_code, " \t ", true);
    QVERIFY(!m_join->isEnabled());
    QVERIFY(!m_page->findChild<QWidget *>("companyContainer")->isVisible());
    type(m_code, "MILL-13", false);
    QVERIFY(m_join->isEnabled());
    type(m_name, "   ", false);
    QVERIFY(!m_join->isEnabled());
    QCoreApplication::processEvents();
    QVERIFY(requestsTo("/school/info").isEmpty());
}

void BindCompanyTest::lookupShowsTheSchool_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("school");

    QTest::newRow("plain") << "MILL-13"
                           << "Mill School";
    // Sent unescaped, this code would reach the server as two query items, "HILL" and "12" with
    // the value "ok", and no school would match.
    QTest::newRow("ampersand and equals") << "HILL&12=ok"
                                          << "Hill School";
    QTest::newRow("blanks around") << "  HARBOUR-11 \t"
                                   << "Harbour School";
    QTest::newRow("Chinese name") << "RIVER-14"
                                  << "河边学校";
}

void BindCompanyTest::lookupShowsTheSchool()
{
    QFETCH(QString, typed);
    QFETCH(QString, school);
    type(m_code, typed, true);
    QTRY_COMPARE_WITH_TIMEOUT(cardName(*m_page), school, kWaitMs);
    QVERIFY(m_page->findChild<QWidget *>("companyContainer")->isVisible());
    // The card has the same button as a row of the school list, but here it must stay hidden
    // because joining has its own button.
    QVERIFY(!m_page->companyCard()->findChild<QPushButton *>("ClickButton")->isVisible());
    const RecordedRequest asked = requestsTo("/school/info").last();
    // Full decoding is needed for the row with "&" and "=", since the default decoding may leave
    // such characters percent-encoded. The comparison also shows that outer blanks were removed
    // before sending.
    QCOMPARE(asked.query.queryItemValue("authCode", QUrl::FullyDecoded), typed.trimmed());
    // The value is the club auth that the fixture set on the kernel's own user, sent under the
    // configured cookie name.
    QCOMPARE(asked.header("Cookie"), QByteArray("club_auth=club-learner-1001"));
}

void BindCompanyTest::typingCancelsAPendingLookup()
{
    const QString slowCode = "HARBOUR-11";
    // One handler answers both lookups and tells them apart by the code; it keeps its own copy of
    // slowCode.
    m_fixture->server().route("/school/info", [slowCode](const RecordedRequest &request) {
        const bool first = request.query.queryItemValue("authCode") == slowCode;
        ScriptedReply reply = ScriptedReply::json(
            QJsonDocument(
                QJsonObject { { "status", 0 },
                              { "data",
                                QJsonObject { { "companyId", first ? 11 : 12 },
                                              { "companyName",
                                                first ? "Harbour School" : "Hill School" } } } })
                .toJson(QJsonDocument::Compact));
        // The first answer would come before the second; typing in between takes it back.
        reply.delayMs = first ? 300 : 600;
        return reply;
    });
    type(m_code, slowCode, true);
    // The second code is typed only after the first request has reached the server, so there is a
    // lookup under way to cancel.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/school/info").size(), 1, kWaitMs);
    type(m_code, "HILL&12=ok", true);
    QTRY_COMPARE_WITH_TIMEOUT(cardName(*m_page), QString("Hill School"), kWaitMs);
    QStringList cancels;
    for (const outside::JournalEntry &entry : outside::Journal::entries("kernel"))
        cancels << entry.call;
    // The final card alone proves little: at 600 ms the second answer would replace the first
    // one's card from 300 ms anyway. The single cancel shows that the first lookup was really
    // taken back.
    QCOMPARE(cancels.count("IHttpKernel::cancel"), 1);
}

// The rows cross the two requests with three kinds of failure: an HTTP error, a JSON answer with a
// non-zero status, and a body that is not JSON. An HTTP error gives a fixed text, a refusal gives
// the server's own message, and an empty toast column means that no toast may appear. Only a
// refused lookup marks the code field.
void BindCompanyTest::failuresAreToldAndLeaveTheFields_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("errorFrame");
    QTest::addColumn<bool>("loading");

    QTest::newRow("lookup transfer failure")
        << QByteArray("/school/info") << 502 << QByteArray("{}") << "Network Error" << false
        << false;
    QTest::newRow("lookup refused") << QByteArray("/school/info") << 200
                                    << QByteArray(R"({"status":2001,"message":"No such code."})")
                                    << "No such code." << true << false;
    QTest::newRow("lookup not JSON")
        << QByteArray("/school/info") << 200 << QByteArray("<html>") << "" << false << true;
    QTest::newRow("join transfer failure") << QByteArray("/school/join") << 502 << QByteArray("{}")
                                           << "Network Error" << false << false;
    QTest::newRow("join refused") << QByteArray("/school/join") << 200
                                  << QByteArray(R"({"status":2003,"message":"School is full."})")
                                  << "School is full." << false << false;
    QTest::newRow("join not JSON")
        << QByteArray("/school/join") << 200 << QByteArray("<html>") << "" << false << false;
}

void BindCompanyTest::failuresAreToldAndLeaveTheFields()
{
    QFETCH(QByteArray, path);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, reply);
    QFETCH(QString, toast);
    QFETCH(bool, errorFrame);
    QFETCH(bool, loading);
    m_fixture->server().route(
        path, [=](const RecordedRequest &) { return ScriptedReply::json(reply, httpStatus); });
    QSignalSpy joined(m_page.get(), &FormBindCompany::bindSuccess);
    // The name goes in first, because moving the focus out of a filled code field could finish its
    // editing and start a lookup in the join rows. click() leaves the focus where it is.
    type(m_name, "Ann Lee", false);
    const bool lookup = path == "/school/info";
    type(m_code, "MILL-13", lookup);
    if (!lookup)
        m_join->click();
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(path).size(), 1, kWaitMs);
    // A request seen by the server is not yet answered. The page is checked only once the newest
    // kernel entry is the completion, and after the events queued by then have run.
    QTRY_VERIFY_WITH_TIMEOUT(!outside::Journal::entries("kernel").isEmpty()
                                 && outside::Journal::entries("kernel").last().call
                                     == QLatin1String("OnHttpComplete"),
                             kWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(toasts(*m_page), toast.isEmpty() ? QStringList() : QStringList { toast });
    auto *icon = m_page->findChild<QLabel *>("errorButton");
    QCOMPARE(icon->isVisible(), errorFrame);
    QCOMPARE(icon->toolTip(), errorFrame ? toast : QString());
    // The error look is recognised by its colour in the style sheet of the frame around the code
    // field.
    QCOMPARE(m_page->findChild<QWidget *>("lineEditWrapper2")->styleSheet().contains("255,50,113"),
             errorFrame);
    QCOMPARE(m_page->findChild<DataLoadingSmall *>()->isVisible(), loading);
    QCOMPARE(m_page->companyCard(), nullptr);
    // After a failure the user can correct the input and try again without typing it all anew.
    QCOMPARE(m_code->text(), QString("MILL-13"));
    QCOMPARE(m_name->text(), QString("Ann Lee"));
    QCOMPARE(joined.size(), 0);
}

void BindCompanyTest::joinAddsTheSchoolAndKeepsTheCurrentOne()
{
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(11);
    // The server's list and the kernel's store start out alike, with school 11 alone, so that 13
    // can come only from the join.
    m_fixture->schools().setJoined({ 11 });
    // A lookup that fails does not stand in the way of the join.
    m_fixture->server().route(
        "/school/info", [](const RecordedRequest &) { return ScriptedReply::json("{}", 500); });
    QSignalSpy joined(m_page.get(), &FormBindCompany::bindSuccess);
    // Finishing the code starts the lookup that fails with 500, and the join follows without
    // waiting for it.
    type(m_code, "  MILL-13 ", true);
    type(m_name, " Ann Lee  ", false);
    m_join->click();
    QVERIFY(joined.wait(kWaitMs));
    QCOMPARE(joined.at(0).at(0).value<uint32_t>(), 13u);
    // School 13 is appended and marked finished, while the current mark stays on 11.
    QCOMPARE(SchoolFixture::storeText(), "11* 13!");
    QCOMPARE(SchoolFixture::store()->getCompany(13)->getName(), QByteArray("Mill School"));
    const RecordedRequest asked = requestsTo("/school/join").last();
    QCOMPARE(asked.header("Content-Type"), QByteArray("application/json"));
    // Comparing parsed objects leaves key order and spacing out of it; the outer blanks of both
    // fields must be gone.
    QCOMPARE(QJsonDocument::fromJson(asked.body).object(),
             (QJsonObject { { "authCode", "MILL-13" }, { "realName", "Ann Lee" } }));
    QCOMPARE(m_fixture->schools().joined(), (QList<unsigned> { 11, 13 }));
}

void BindCompanyTest::focusColoursTheFrames()
{
    m_page->activateWindow();
    // Focus events arrive only in an active window; without this wait setFocus() would change no
    // frame.
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    // Reads the frame's state from its style sheet; "?" stands for neither colour and makes a
    // failed comparison readable.
    const auto border = [this](const char *frame) {
        const QString style = m_page->findChild<QWidget *>(frame)->styleSheet();
        return style.contains("47,90,255") ? "blue" : style.contains("204,204,204") ? "grey" : "?";
    };
    m_code->setFocus();
    QTRY_COMPARE(QString(border("lineEditWrapper2")), QString("blue"));
    QCOMPARE(QString(border("lineEditWrapper")), QString("grey"));
    m_name->setFocus();
    QTRY_COMPARE(QString(border("lineEditWrapper")), QString("blue"));
    QCOMPARE(QString(border("lineEditWrapper2")), QString("grey"));
    // Going back shows that the name's frame also loses its colour, not just that it gains it.
    m_code->setFocus();
    QTRY_COMPARE(QString(border("lineEditWrapper")), QString("grey"));
}

// Closing hides the page, and the focused code field's focus-out then finishes its editing: the
// page, half destroyed, must not look the code up.
void BindCompanyTest::closingWithTheCodeFocusedLooksNothingUp()
{
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    m_code->setFocus();
    QTRY_VERIFY(m_code->hasFocus());
    // The code is left unfinished, so a lookup found below could come only from the page's
    // destruction.
    type(m_code, "MILL-13", false);
    m_page.reset();
    // The journal does not belong to the page and can still be read after it is gone.
    QStringList calls;
    for (const outside::JournalEntry &entry : outside::Journal::entries("kernel"))
        calls << entry.call;
    QVERIFY2(!calls.contains("IHttpKernel::get"), qPrintable(calls.join(' ')));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Declared after the application, so the test object and any widgets it still holds are
    // destroyed before it.
    BindCompanyTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_bindcompany.moc"

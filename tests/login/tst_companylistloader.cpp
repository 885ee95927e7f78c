/*
 * Runs the school list loader against a local school service and compares what it leaves in the
 * shared school store. A request test first prepares the answer, through the joined schools or a
 * route for /school/list, and then creates a loader; no start call follows, as construction is
 * enough. The store is read back as one line of text, so order, marks and the current school are
 * checked together. The last two tests call static JSON functions of the loader and send no
 * request.
 */
#include "companylistloader.h"
#include "idatacenter.h"
#include "iuserinfo.h"
#include "kernelref.h"
#include "recordedrequest.h"
#include "schoolfixture.h"
#include "scriptedreply.h"
#include "utildata.h"
#include "vntrace.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

// An upper limit, not a delay: the waits end as soon as the signal arrives, so a large scale costs
// time only when a test fails.
const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

} // namespace

class CompanyListLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listFillsTheStore();
    void repliesFillOrLeaveTheStore_data();
    void repliesFillOrLeaveTheStore();
    void longListKeepsTheFirstSchools_data();
    void longListKeepsTheFirstSchools();
    void eachLoaderHearsOnlyItsOwnReply();
    void currentSchoolFromJson_data();
    void currentSchoolFromJson();
    void hostMapAndHomePage_data();
    void hostMapAndHomePage();

private:
    // Runs one loader to its end; -1 when it never reported.
    int load();

    // Built anew for each test function and data row, so routes, settings and joined schools set
    // by one do not reach the next.
    std::unique_ptr<SchoolFixture> m_fixture;
};

void CompanyListLoaderTest::init()
{
    m_fixture = std::make_unique<SchoolFixture>();
    QString error;
    // A failure here makes Qt Test skip the test function, so no test runs against a service that
    // did not start.
    QVERIFY2(m_fixture->start(&error), qPrintable(error));
}

void CompanyListLoaderTest::cleanup()
{
    m_fixture.reset();
}

int CompanyListLoaderTest::load()
{
    CompanyListLoader loader;
    // The spy is attached after construction, so this relies on the loader reporting later from
    // the event loop and not from inside its constructor.
    QSignalSpy finished(&loader, &CompanyListLoader::onLoadFinish);
    if (!finished.wait(kWaitMs))
        return -1;
    // Lets a second report that is already queued arrive, so that the size check below turns a
    // double signal into 0 instead of missing it.
    QCoreApplication::processEvents();
    return finished.size() == 1 && finished.at(0).at(0).toBool() ? 1 : 0;
}

void CompanyListLoaderTest::listFillsTheStore()
{
    // The ids are out of order on purpose: the store text must follow the reply, not the numbers.
    m_fixture->schools().setJoined({ 13, 11, 12 });
    QCOMPARE(load(), 1);
    QCOMPARE(SchoolFixture::storeText(), "13! 11 12");
    ICompany *harbour = SchoolFixture::store()->getCompany(11);
    QCOMPARE(harbour->getName(), QByteArray("Harbour School"));
    QCOMPARE(harbour->getLogo(), m_fixture->schools().logoUrl(11).toUtf8());
    QCOMPARE(harbour->getCategoryName(), QByteArray("Language school"));
    QCOMPARE(harbour->getDomain(), QByteArray("s11.school.test"));
    // Nothing of the logo, category or active flag is in the school JSON.
    QCOMPARE(harbour->getJson(),
             R"({"companyId":11,"companyName":"Harbour School","domain":"s11.school.test",)"
             R"("homepage":")"
                 + m_fixture->server().url("/school/11/home").toString().toUtf8()
                 + R"(","hosts":[{"origin":"api.school.test","target":"api.harbour.test"},)"
                   R"({"origin":"www.school.test","target":"www.harbour.test"}]})");
    // load() has returned, so the list request is already recorded and is the last one.
    const RecordedRequest asked = m_fixture->server().requests().last();
    QCOMPARE(asked.path, QByteArray("/school/list"));
    QCOMPARE(asked.header("Cookie"), QByteArray("club_auth=club-learner-1001"));
}

// Each row gives a reply, its HTTP status, the expected result of load() and the store afterwards.
// In the first row the list brings 14 and 13, so 11 goes, while 12 stays at the end because it is
// current; the string "x" and the object without an id are skipped.
void CompanyListLoaderTest::repliesFillOrLeaveTheStore_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("httpStatus");
    // Tells whether a reply arrived, not whether it was usable: status 1 and plain HTML both count
    // as 1, although the store stays as it was.
    QTest::addColumn<int>("loaded");
    // An asterisk marks the current school. An exclamation mark follows a school whose item has no
    // true isActive, as 13 in the first row.
    QTest::addColumn<QString>("store");

    // Before each: 11, then 12 current.
    QTest::newRow("items, the current one gone")
        << QByteArray(R"({"status":0,"data":{"items":[{"companyId":14,"isActive":true},"x",)"
                      R"({"companyName":"no id"},{"companyId":13}]}})")
        << 200 << 1 << "14 13! 12*";
    QTest::newRow("items with the current one")
        << QByteArray(R"({"status":0,"data":{"items":[{"companyId":12,"isActive":true},)"
                      R"({"companyId":11,"isActive":true}]}})")
        << 200 << 1 << "12* 11";
    // With status 0, an empty or absent list still replaces the old one: 11 goes and only the
    // current 12 is kept.
    QTest::newRow("empty items") << QByteArray(R"({"status":0,"data":{"items":[]}})") << 200 << 1
                                 << "12*";
    QTest::newRow("no items") << QByteArray(R"({"status":0,"data":{}})") << 200 << 1 << "12*";
    // A status that is not 0, or is absent, leaves the store alone even though the items are well
    // formed.
    QTest::newRow("status 1") << QByteArray(R"({"status":1,"data":{"items":[]}})") << 200 << 1
                              << "11 12*";
    QTest::newRow("no status") << QByteArray(R"({"data":{"items":[]}})") << 200 << 1 << "11 12*";
    QTest::newRow("not JSON") << QByteArray("<html>") << 200 << 1 << "11 12*";
    QTest::newRow("transfer failure")
        << QByteArray(R"({"status":0,"data":{"items":[]}})") << 500 << 0 << "11 12*";
    // 0 is no HTTP status here but the switch for the signed-out case, in which the reply column
    // is not used.
    QTest::newRow("signed out") << QByteArray() << 0 << 0 << "11 12*";
}

void CompanyListLoaderTest::repliesFillOrLeaveTheStore()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, httpStatus);
    QFETCH(int, loaded);
    QFETCH(QString, store);
    SchoolFixture::fillStore({ 11, 12 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(12);
    if (httpStatus == 0) {
        // The service itself refuses a request without the learner's cookie.
        KernelRef<IUserInfo> user { Util::Data::getMySelfUser() };
        user->setClubAuth("");
    } else {
        // The handler captures by value because the server keeps it until cleanup(), after the
        // locals of this function are gone.
        m_fixture->server().route("/school/list", [=](const RecordedRequest &) {
            return ScriptedReply::json(reply, httpStatus);
        });
    }
    QCOMPARE(load(), loaded);
    QCOMPARE(SchoolFixture::storeText(), store);
}

// However many schools a reply lists, the store keeps the first few, and the trace says so.
void CompanyListLoaderTest::longListKeepsTheFirstSchools_data()
{
    QTest::addColumn<int>("bound"); // 0: the default
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("kept");
    // 0 leaves the setting unwritten, so the 200 comes from the loader itself.
    QTest::newRow("a hostile list, the default bound") << 0 << 30000 << 200;
    QTest::newRow("at the bound") << 3 << 3 << 3;
    QTest::newRow("past the bound") << 3 << 4 << 3;
    QTest::newRow("a bound below 1 reads as 1") << -5 << 4 << 1;
}

void CompanyListLoaderTest::longListKeepsTheFirstSchools()
{
    QFETCH(int, bound);
    QFETCH(int, listed);
    QFETCH(int, kept);
    if (bound != 0)
        m_fixture->setSetting("limits/schoolsInList", bound);
    QJsonArray items;
    // Ids count up from 1, so the id of the last school kept equals the number kept.
    for (int id = 1; id <= listed; ++id)
        items.append(QJsonObject { { "companyId", id }, { "companyName", "School" } });
    const QByteArray reply
        = QJsonDocument(
              QJsonObject { { "status", 0 }, { "data", QJsonObject { { "items", items } } } })
              .toJson(QJsonDocument::Compact);
    m_fixture->server().route("/school/list",
                              [=](const RecordedRequest &) { return ScriptedReply::json(reply); });
    // Drops earlier trace lines, so the count at the end covers this load only.
    vn::Trace::clear();
    QCOMPARE(load(), 1);
    QCOMPARE(SchoolFixture::store()->getCompanyCount(), kept);
    // With 4 listed and a bound of 3, school 3 must be there and school 4 must not, which shows
    // that the cut is made at the end of the list.
    QVERIFY(SchoolFixture::store()->getCompany(kept));
    QVERIFY(!SchoolFixture::store()->getCompany(kept + 1));
    // The trace has one line for the whole cut, not one per dropped school; 3 listed with a bound
    // of 3 leaves none.
    QCOMPARE(vn::Trace::lines().filter("limits/schoolsInList").size(), listed > kept ? 1 : 0);
}

// Several loaders run at once through the same kernel, and each must report exactly once, for its
// own request. Two of them are on the heap so that they can be deleted at chosen moments.
void CompanyListLoaderTest::eachLoaderHearsOnlyItsOwnReply()
{
    m_fixture->schools().setJoined({ 11 });
    auto *first = new CompanyListLoader;
    CompanyListLoader second;
    auto *gone = new CompanyListLoader;
    QSignalSpy firstDone(first, &CompanyListLoader::onLoadFinish);
    QSignalSpy secondDone(&second, &CompanyListLoader::onLoadFinish);
    // A loader deleted while its request runs hears nothing of it.
    delete gone;
    QVERIFY(secondDone.wait(kWaitMs));
    // The first loader may already have reported during the wait above. Waiting on its spy again
    // would then need a second signal, so the count is polled instead.
    QTRY_COMPARE_WITH_TIMEOUT(firstDone.size(), 1, kWaitMs);
    delete first;
    // One more request through the kernel: no loader hears it twice.
    CompanyListLoader third;
    QSignalSpy thirdDone(&third, &CompanyListLoader::onLoadFinish);
    QVERIFY(thirdDone.wait(kWaitMs));
    // The second loader is still alive while the third one's reply comes in, so a count of 1 shows
    // that it ignored a reply that was not its own.
    QCOMPARE(secondDone.size(), 1);
    QCOMPARE(thirdDone.size(), 1);
}

// The store starts with 11 as the current school. Refused text must leave it that way, and
// accepted text must make its school current.
void CompanyListLoaderTest::currentSchoolFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("store");

    QTest::newRow("empty text") << QByteArray() << false << "11*";
    QTest::newRow("empty object") << QByteArray("{}") << false << "11*";
    QTest::newRow("id 0") << QByteArray(R"({"companyId":0,"companyName":"z"})") << false << "11*";
    QTest::newRow("not an object") << QByteArray(R"([{"companyId":5}])") << false << "11*";
    // An unknown id is added behind 11 and becomes current. The name is not ASCII, so the
    // comparison also covers its conversion to UTF-8.
    QTest::newRow("new school") << QByteArray(
        R"({"companyId":5,"companyName":"中文","domain":"d","hosts":[]})")
                                << true << "11 5*";
    // An id already in the store is updated in place, so there is still one entry.
    QTest::newRow("known school") << QByteArray(R"({"companyId":11,"companyName":"Renamed"})")
                                  << true << "11*";
}

void CompanyListLoaderTest::currentSchoolFromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, applied);
    QFETCH(QString, store);
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(11);
    const QByteArray before = SchoolFixture::store()->getCompany(11)->getJson();
    QCOMPARE(CompanyListLoader::setCurrentComapnyByJson(json), applied);
    QCOMPARE(SchoolFixture::storeText(), store);
    ICompany *current = SchoolFixture::store()->getCurrentCompany();
    // An accepted text is handed back byte for byte, not written anew from parsed fields; after a
    // refusal the old text is still there.
    QCOMPARE(current->getJson(), applied ? json : before);
    if (applied) {
        QCOMPARE(current->getName(),
                 QJsonDocument::fromJson(json)["companyName"].toString().toUtf8());
        // The text carries no logo, so the logo must be empty even for a school that was in the
        // store before.
        QCOMPARE(current->getLogo(), QByteArray());
    }
}

void CompanyListLoaderTest::hostMapAndHomePage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QString>("homePage");

    // A later entry for the same origin wins, so a maps to 2 and not to 1; the bare 7 is skipped.
    QTest::newRow("repeated origin")
        << QByteArray(R"({"homepage":"https://h/","hosts":[{"origin":"a","target":"1"},7,)"
                      R"({"origin":"a","target":"2"},{"origin":"b","target":"3"}]})")
        << "a>2 b>3"
        << "https://h/";
    QTest::newRow("no hosts") << QByteArray(R"({"companyId":1})") << ""
                              << "";
    QTest::newRow("not JSON") << QByteArray("hosts") << ""
                              << "";
}

void CompanyListLoaderTest::hostMapAndHomePage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, hosts);
    QFETCH(QString, homePage);
    const QMap<QString, QString> map = CompanyListLoader::parseSingleCompanyHostMap(json);
    QStringList pairs;
    // QMap iterates in key order, so the joined text does not depend on the order in the JSON.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs << it.key() + '>' + it.value();
    QCOMPARE(pairs.join(' '), hosts);
    QCOMPARE(CompanyListLoader::parseHomePage(json), homePage);
}

// Runs on a QCoreApplication, as no widget is used. The moc include after it is needed because the
// class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(CompanyListLoaderTest)
#include "tst_companylistloader.moc"

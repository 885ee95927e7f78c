/*
 * Tests the list of joined schools that the page builds from the kernel's store: its order, the
 * enter button of each row, the signal sent on a pick and the logo of each school. Stores are
 * filled before a page is constructed, because the page reads them then. Logos come over HTTP and
 * are kept in a file named after their URL, so those tests compare the picture shown, the file and
 * the number of requests. The server's record and the kernel journal show whether a download was
 * tried and when it ended.
 */
#include "basewidgets.h"
#include "commonroundheader.h"
#include "companyitem.h"
#include "formchoosecompany.h"
#include "formcompanyitem.h"
#include "idatacenter.h"
#include "journal.h"
#include "recordedrequest.h"
#include "schoolfixture.h"
#include "scriptedreply.h"
#include "utili18n.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using localschool::RecordedRequest;
using localschool::ScriptedReply;

namespace {

const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;

// Counts in display order, where the current school comes first, and not in store order.
CompanyItem *row(FormChooseCompany &page, int index)
{
    return static_cast<CompanyItem *>(page.companyList()->treeItem(index));
}

CommonRoundHeader *logoOf(CompanyItem *item)
{
    return item->itemWidget()->findChild<CommonRoundHeader *>("logo");
}

QPushButton *buttonOf(CompanyItem *item)
{
    return item->itemWidget()->findChild<QPushButton *>("ClickButton");
}

// Counts the HTTP completions of all kernel requests since init() cleared the journal, failed ones
// included.
int completions()
{
    int count = 0;
    for (const outside::JournalEntry &entry : outside::Journal::entries("kernel"))
        count += entry.call == QLatin1String("OnHttpComplete") ? 1 : 0;
    return count;
}

} // namespace

class ChooseCompanyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void currentSchoolFirstThenStoreOrder();
    void enterButtonPerSchool_data();
    void enterButtonPerSchool();
    void pickingEmitsTheRowsId_data();
    void pickingEmitsTheRowsId();
    void logoIsCachedUnderTheWholeUrl();
    void badLogoLeavesNothingCached_data();
    void badLogoLeavesNothingCached();
    void badFileUnderTheCacheNameIsFetchedAgain();

private:
    int logoRequests() const;
    std::unique_ptr<SchoolFixture> m_fixture;
};

void ChooseCompanyTest::initTestCase()
{
    Q_INIT_RESOURCE(app_resources);
    qRegisterMetaType<uint32_t>("uint32_t");
}

void ChooseCompanyTest::init()
{
    m_fixture = std::make_unique<SchoolFixture>();
    QString error;
    QVERIFY2(m_fixture->start(&error), qPrintable(error));
    QVERIFY(Util::I18N::instance()->setLanguage(true, QLocale::English));
    outside::Journal::clear();
}

void ChooseCompanyTest::cleanup()
{
    m_fixture.reset();
}

// Goes by the path's beginning, so requests for any school's logo under that folder are counted
// together.
int ChooseCompanyTest::logoRequests() const
{
    int count = 0;
    for (const RecordedRequest &request : m_fixture->server().requests())
        count += request.path.startsWith("/school/logo/") ? 1 : 0;
    return count;
}

void ChooseCompanyTest::currentSchoolFirstThenStoreOrder()
{
    SchoolFixture::fillStore({ 11, 12, 14 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(12);
    FormChooseCompany page;
    QCOMPARE(page.findChild<QLabel *>("companyTotal")->text(), "You have joined in 3 schools");
    QCOMPARE(page.companyList()->count(), 3);
    // Store order 11 12 14 with 12 as the current school gives the rows 12, 11, 14.
    QCOMPARE(row(page, 0)->companyId(), 12u);
    QCOMPARE(row(page, 1)->companyId(), 11u);
    QCOMPARE(row(page, 2)->companyId(), 14u);
    QCOMPARE(page.companyList()->currentRow(), 0);
    QCOMPARE(row(page, 2)->itemWidget()->findChild<QLabel *>("name")->toolTip(),
             QString("河边学校"));
}

void ChooseCompanyTest::enterButtonPerSchool_data()
{
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("another") << false << false << "Join to School" << true;
    QTest::newRow("current") << true << false << "my school" << false;
    QTest::newRow("finished") << false << true << "Join to School" << false;
    // Being current decides the text even for a finished school; either state alone is enough to
    // disable the button.
    QTest::newRow("current and finished") << true << true << "my school" << false;
}

void ChooseCompanyTest::enterButtonPerSchool()
{
    QFETCH(bool, current);
    QFETCH(bool, finished);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    SchoolFixture::fillStore({ 11, 12 }, m_fixture->schools());
    SchoolFixture::store()->getCompany(11)->setFinished(finished);
    // School 12 is made current when 11 is not, which puts 11 in the second row; otherwise 11
    // leads the list.
    SchoolFixture::store()->setCurrentCompany(current ? 11 : 12);
    FormChooseCompany page;
    CompanyItem *item = row(page, current ? 0 : 1);
    QCOMPARE(item->companyId(), 11u);
    QCOMPARE(buttonOf(item)->text(), text);
    QCOMPARE(buttonOf(item)->isEnabled(), enabled);
}

void ChooseCompanyTest::pickingEmitsTheRowsId_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("button");
    QTest::addColumn<uint>("id");

    // The rows are 12, 11, 14 here, so index 1 stands for 11, index 2 for 14 and index 0 for the
    // current 12.
    QTest::newRow("double-click") << 1 << false << 11u;
    QTest::newRow("enter button") << 2 << true << 14u;
    QTest::newRow("double-click on the current one") << 0 << false << 12u;
}

void ChooseCompanyTest::pickingEmitsTheRowsId()
{
    QFETCH(int, index);
    QFETCH(bool, button);
    QFETCH(uint, id);
    SchoolFixture::fillStore({ 11, 12, 14 }, m_fixture->schools());
    SchoolFixture::store()->setCurrentCompany(12);
    FormChooseCompany page;
    page.show();
    // The clicks below go to positions on the page, which are settled only once it is shown and
    // laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy chosen(&page, &FormChooseCompany::choosedCompany);
    CompanyItem *item = row(page, index);
    if (button) {
        QTest::mouseClick(buttonOf(item), Qt::LeftButton);
    } else {
        QListWidget *list = page.companyList();
        // The rectangle is in the viewport's coordinates, so the clicks must go to the viewport
        // and not to the list itself.
        const QPoint at = list->visualItemRect(list->item(index)).center();
        // A double-click is a click and then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Exactly one signal: the single click that is part of a double-click must not pick the school
    // as well.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).value<uint32_t>(), id);
}

void ChooseCompanyTest::logoIsCachedUnderTheWholeUrl()
{
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    // The query belongs to the cache name, so the same path with another query gets a file of its
    // own; the extension is still the "png" before the "?".
    const QString url = m_fixture->schools().logoUrl(11) + "?size=54&v=2";
    SchoolFixture::store()->getCompany(11)->setLogo(url.toUtf8().constData());
    const QString file = FormCompanyItem::logoCacheFile(url);
    QVERIFY(file.endsWith(
        '/' + QCryptographicHash::hash(url.toLatin1(), QCryptographicHash::Md5).toHex() + ".png"));
    {
        // The first page is destroyed at the end of this scope, so the second can take the logo
        // only from the file.
        FormChooseCompany page;
        QTRY_COMPARE_WITH_TIMEOUT(logoOf(row(page, 0))->headImage(), file, kWaitMs);
    }
    QCOMPARE(logoRequests(), 1);
    FormChooseCompany again;
    // Compared without waiting: a cached logo is there as soon as the page is constructed, and the
    // request count stays at 1.
    QCOMPARE(logoOf(row(again, 0))->headImage(), file);
    QCOMPARE(logoRequests(), 1);
}

void ChooseCompanyTest::badLogoLeavesNothingCached_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("requested");

    const QByteArray png = localschool::SchoolServices::logoPicture();
    // A cut of -1 sends the whole reply; here only half of the picture arrives before the
    // connection closes.
    QTest::newRow("cut") << "/school/logo/11.png" << int(png.size() / 2) << png << 200 << true;
    // The 4096 filler bytes alone exceed the limit of 2048 that the test sets.
    QTest::newRow("too large") << "/school/logo/11.png" << -1 << QByteArray(4096, 'x') + png << 200
                               << true;
    QTest::newRow("no picture") << "/school/logo/11.png" << -1 << QByteArray("<html>") << 200
                                << true;
    QTest::newRow("not found") << "/school/logo/11.png" << -1 << png << 404 << true;
    // The text after the last dot is "/x", which would lead out of the file name, so neither a
    // cache name nor a request is expected.
    QTest::newRow("path as extension")
        << "/school/logo/11.png/../../x" << -1 << png << 200 << false;
    QTest::newRow("long extension") << "/school/logo/11.picture" << -1 << png << 200 << false;
    QTest::newRow("no dot") << "/logo" << -1 << png << 200 << false;
}

void ChooseCompanyTest::badLogoLeavesNothingCached()
{
    QFETCH(QString, path);
    QFETCH(int, cut);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, requested);
    m_fixture->setSetting("limits/downloadBytes", 2048);
    m_fixture->server().route(path.toUtf8(), [=](const RecordedRequest &) {
        ScriptedReply reply = ScriptedReply::text(body, status);
        // cutAfter counts from the start of the whole reply, so the head's length, the composed
        // size less the body, is added. With a head of 100 bytes and a cut of 300 the reply stops
        // after 400.
        reply.cutAfter = cut < 0 ? -1 : reply.compose().size() - body.size() + cut;
        reply.ending = ScriptedReply::Ending::Close;
        return reply;
    });
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    QString url = m_fixture->server().url(QString()).toString() + path;
    // Written with the host name, so that the whole URL holds no dot; a numeric address would
    // bring its own.
    if (path == "/logo")
        url = "http://localhost:" + QString::number(m_fixture->server().port()) + path;
    SchoolFixture::store()->getCompany(11)->setLogo(url.toUtf8().constData());
    const QString file = FormCompanyItem::logoCacheFile(url);
    // An empty cache name goes with a logo that is not requested at all.
    QCOMPARE(file.isEmpty(), !requested);
    // The second page shows that the first left nothing behind: it has to run into the same
    // failure by itself. The completion count reaches 1 and then 2, so each page's download is
    // over before its checks.
    for (int page = 1; page <= 2; ++page) {
        FormChooseCompany choice;
        if (requested)
            QTRY_COMPARE_WITH_TIMEOUT(completions(), page, kWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(logoOf(row(choice, 0))->headImage(), QString());
        if (requested)
            QVERIFY(!QFile::exists(file));
    }
    // A later page asks again instead of keeping a bad file.
    QCOMPARE(logoRequests(), requested ? 2 : 0);
}

void ChooseCompanyTest::badFileUnderTheCacheNameIsFetchedAgain()
{
    SchoolFixture::fillStore({ 11 }, m_fixture->schools());
    const QString file = FormCompanyItem::logoCacheFile(m_fixture->schools().logoUrl(11));
    // Puts a file that is no picture where the logo would be cached, so its mere presence must not
    // be taken for a hit.
    QFile bad(file);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<html>");
    bad.close();
    FormChooseCompany page;
    QTRY_COMPARE_WITH_TIMEOUT(logoOf(row(page, 0))->headImage(), file, kWaitMs);
    QCOMPARE(logoRequests(), 1);
    // The shown path is the same for the bad and the fetched file, so the size tells that the
    // content was replaced.
    QCOMPARE(QFile(file).size(), qint64(localschool::SchoolServices::logoPicture().size()));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    ChooseCompanyTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_choosecompany.moc"

/*
 * Tests the front end from its settings up to its windows: application type, address table, update
 * check, lesson links and the first show of the main form. Before each test, init sets up a fresh
 * home and empties the recorded plugin steps and the journal; cleanup shuts the lesson host down
 * before that home goes. The plugin is a fake that writes its calls into a property of the
 * application object, where lessonHostSteps reads them. Several objects are single instances that
 * live on between tests, so tests put back what they changed.
 */
#include "outsidefixture.h"

#include "fentra.h"
#include "im.h"
#include "journal.h"
#include "settings.h"
#include "urlconfig.h"
#include "urlentries.h"
#include "utilvnbase.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Slow builds can stretch the wait through the scale factor.
const int kWaitMs = 5000 * KIV_TEST_TIME_SCALE;
const QString kLesson
    = QStringLiteral("varnukcorvane://activate?classId=1&lessonId=2&ticket=T&sign=S");

} // namespace

class FrontEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsLoadTheApplicationType_data();
    void settingsLoadTheApplicationType();
    void urlTableMapsAndReplaces();
    void updateTakesOverOnlyWhenNamed_data();
    void updateTakesOverOnlyWhenNamed();
    void kivPlayerRefusesWhatIsNoLessonLink_data();
    void kivPlayerRefusesWhatIsNoLessonLink();
    void classTabPlaysInTheLessonWindowUntilTheFrontEndGoes();
    void loginWithinTheFormsFirstShowShowsItInPlace();

private:
    std::unique_ptr<OutsideFixture> m_fixture;
};

void FrontEndTest::init()
{
    m_fixture = std::make_unique<OutsideFixture>();
    // The property belongs to the application object and outlives a test, so the steps of the one
    // before would be counted again.
    qApp->setProperty("lessonHostSteps", QStringList());
    outside::Journal::clear();
}

void FrontEndTest::cleanup()
{
    // A test that stopped at a failed check may have left the lesson host open, so it is shut down
    // here while the test's folder and settings still exist.
    Fentra::getInstance()->shutdownLessonHost();
    m_fixture.reset();
}

void FrontEndTest::settingsLoadTheApplicationType_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<int>("type");
    // The test sets type 32 before loading. A file with 16 replaces it, and a file without the key
    // leaves 32 in place.
    QTest::newRow("file names the school edition") << "16" << 16;
    QTest::newRow("type set before stays") << "" << 32;
}

void FrontEndTest::settingsLoadTheApplicationType()
{
    QFETCH(QString, fileType);
    QFETCH(int, type);
    QMap<QString, QString> values { { "app/h5ApiEnv", "100" } };
    // The key is left out altogether for the second row, not written with an empty value.
    if (!fileType.isEmpty())
        values.insert("app/type", fileType);
    m_fixture->writeSettings(values);
    Settings::instance()->setAppType(32);
    Settings::instance()->load();
    QCOMPARE(Settings::checkApptype(type), true);
    // The other of the two types must not match: 32 is asked when 16 is expected, and 16 when 32
    // is.
    QCOMPARE(Settings::checkApptype(type == 16 ? 32 : 16), false);
    QCOMPARE(Settings::H5ApiEnv(), 100);
    Settings::delInstance();
}

void FrontEndTest::urlTableMapsAndReplaces()
{
    m_fixture->writeSettings({ { "urls/centerHome", "https://school.example/home" },
                               { "urls/programDetailUrl", "https://school.example/p/%1" } });
    QCOMPARE(UrlEntries::programDetailUrl().arg(quint64(77)),
             QString("https://school.example/p/77"));
    // This domain is longer than the one in the table and only begins like it, so no address may
    // change.
    UrlConfig::instance()->setDomain("https://school.example.evil", "https://other.example");
    QCOMPARE(UrlEntries::centerHome(), QString("https://school.example/home"));
    UrlConfig::instance()->setDomain("https://school.example", "https://mapped.example");
    QCOMPARE(UrlEntries::centerHome(), QString("https://mapped.example/home"));
    // Replaces one entry, found by the address it has after the mapping, not by the one in the
    // file.
    Settings::replaceUrl(UrlEntries::centerHome(), "https://mapped.example/school-home");
    QCOMPARE(UrlEntries::centerHome(), QString("https://mapped.example/school-home"));
    // Mapping the domain onto itself leaves later addresses as the settings give them.
    UrlConfig::instance()->setDomain("https://school.example", "https://school.example");
    Settings::delInstance();
}

void FrontEndTest::updateTakesOverOnlyWhenNamed_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("takesOver");
    QTest::newRow("update named") << "2.0.20" << true;
    QTest::newRow("none") << "" << false;
}

void FrontEndTest::updateTakesOverOnlyWhenNamed()
{
    QFETCH(QString, update);
    QFETCH(bool, takesOver);
    m_fixture->writeSettings(update.isEmpty()
                                 ? QMap<QString, QString>()
                                 : QMap<QString, QString> { { "app/update", update } });
    QCOMPARE(VnUpdateMgr::getInstance()->onProgramStarted(), takesOver);
}

void FrontEndTest::kivPlayerRefusesWhatIsNoLessonLink_data()
{
    // Each row misses one condition: the host is play, activate stands in the path and not as the
    // host, the text is a link and not JSON, or the member is not called url.
    QTest::addColumn<QString>("text");
    QTest::newRow("other host") << R"({"url":"varnukcorvane://play?classId=1"})";
    QTest::newRow("host inside the path") << R"({"url":"https://evil.example/activate"})";
    QTest::newRow("bare link") << kLesson;
    QTest::newRow("no url") << R"({"link":"varnukcorvane://activate"})";
}

void FrontEndTest::kivPlayerRefusesWhatIsNoLessonLink()
{
    QFETCH(QString, text);
    m_fixture->writeSettings(
        { { "app/lessonHostDir", QCoreApplication::applicationDirPath() + "/lessonhost" } });
    QVERIFY(!Fentra::getInstance()->kivPlayer(text));
    // The refusal comes before the plugin is asked for anything, yet the journal still gets an
    // entry that says so.
    QVERIFY(lessonHostSteps().isEmpty());
    QCOMPARE(outside::Journal::entries("fentra").value(0).arguments, QStringList { "refused" });
}

void FrontEndTest::classTabPlaysInTheLessonWindowUntilTheFrontEndGoes()
{
    m_fixture->writeSettings(
        { { "app/lessonHostDir", QCoreApplication::applicationDirPath() + "/lessonhost" } });
    vn::UtilVnBase::init();
    // Created on the heap because the test deletes it midway and then looks at the steps this
    // caused.
    auto *frontEnd = new IM(nullptr);
    frontEnd->createAndShowMainForm();
    // An ordinary page goes through the same call but must not reach the lesson window.
    frontEnd->openJumpUrl("https://school.example/page", false, 8, false);
    QVERIFY(lessonHostSteps().isEmpty());
    // The lesson window's code is mapped by the first lesson link, not before.
    QVERIFY(!lessonHostMapped());
    frontEnd->openJumpUrl(kLesson, false, 8, false);
    QVERIFY(lessonHostMapped());
    frontEnd->openJumpUrl(kLesson + "&again=1", false, 8, false);
    // Two opens and nothing between them: a second link does not close the lesson window first.
    QCOMPARE(lessonHostSteps().size(), 2);
    // The fake records the link, then the user id, name and token, so the 0 after the link begins
    // the user id.
    QVERIFY(lessonHostSteps().first().startsWith("open " + kLesson + " 0"));
    // The journal keeps the link's query names only.
    const QString journaled = outside::Journal::entries("fentra").value(0).arguments.value(0);
    QVERIFY(!journaled.contains("=T"));
    delete frontEnd;
    // Skips the two opens. Deleting the front end must close the lesson before it shuts the plugin
    // down.
    QCOMPARE(lessonHostSteps().mid(2), (QStringList { "close", "shutdown" }));
    vn::UtilVnBase::uninit();
}

void FrontEndTest::loginWithinTheFormsFirstShowShowsItInPlace()
{
    IM frontEnd(nullptr);
    frontEnd.prepareMainForm();
    // The login comes before the form's first show out of sight has been drawn.
    frontEnd.createAndShowMainForm();
    const QWidget *form = frontEnd.getMainForm();
    QVERIFY(form->isVisible());
    // A form shown out of sight may bypass the window manager, lie off the screen or be
    // transparent. None of this may remain once the login has asked for it.
    QVERIFY(!(form->windowHandle()->flags() & Qt::BypassWindowManagerHint));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(form->geometry()));
    QCOMPARE(form->windowOpacity(), 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(frontEnd.isMainFormPageShown(), kWaitMs);
    // Asked again after the page has come up, since a late step of the hidden show could have
    // hidden the form.
    QVERIFY(form->isVisible());
}

QTEST_MAIN(FrontEndTest)
#include "tst_frontend.moc"

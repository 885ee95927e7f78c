// The lesson window plugin loaded ahead, on a thread, while the student logs in; in a process of
// its own, as a library once mapped stays mapped.
#include "outsidefixture.h"

#include "fentra.h"
#include "journal.h"

#include <QCoreApplication>
#include <QTest>

namespace {

const int kWaitMs = 30000 * KIV_TEST_TIME_SCALE;
const QString kLesson
    = QStringLiteral("{\"url\":\"varnukcorvane://activate?classId=1&lessonId=2\"}");

} // namespace

class LessonHostPreloadTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutAFolderNothingLoads();
    void preloadMapsThePluginThatTheFirstLessonUses();

private:
    OutsideFixture m_fixture;
};

void LessonHostPreloadTest::withoutAFolderNothingLoads()
{
    m_fixture.writeSettings({});
    Fentra::getInstance()->preloadLessonHost();
    QVERIFY(outside::Journal::entries("fentra").isEmpty());
    QVERIFY(!lessonHostMapped());
}

void LessonHostPreloadTest::preloadMapsThePluginThatTheFirstLessonUses()
{
    m_fixture.writeSettings(
        { { "app/lessonHostDir", QCoreApplication::applicationDirPath() + "/lessonhost" } });
    Fentra::getInstance()->preloadLessonHost();
    QTRY_VERIFY_WITH_TIMEOUT(lessonHostMapped(), kWaitMs);
    // Mapped only: the plugin is asked nothing before a lesson link comes.
    QVERIFY(lessonHostSteps().isEmpty());
    // A second call while it loads or once it has loaded starts nothing more.
    Fentra::getInstance()->preloadLessonHost();
    QCOMPARE(outside::Journal::entries("fentra").size(), 1);
    QVERIFY(Fentra::getInstance()->kivPlayer(kLesson));
    QCOMPARE(lessonHostSteps().size(), 1);
    Fentra::getInstance()->shutdownLessonHost();
}

QTEST_MAIN(LessonHostPreloadTest)
#include "tst_lessonhostpreload.moc"

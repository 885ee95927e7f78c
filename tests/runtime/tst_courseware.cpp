/*
 * Loads courseware texts into a Courseware and checks what it then reports: page sizes, lookups,
 * signals, resources, laser tracks, widget scores and stories. Each test builds its own
 * LoadedCourseware, so no records or page modes carry over from one test to the next; where
 * several documents go into one object, that carry-over is the thing under test. Ids and totals
 * such as page 1001, widgets 108 and 201 or the duration 150000 come from the fixture lesson.xml,
 * so a change there must be followed here. Files that a courseware reads or writes live in a
 * temporary folder set as its resource root.
 */
#include "coursewarefixture.h"

#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/story.h"
#include "runtime/utility.h"
#include "runtime/widgetelement.h"

#include "model/courseware.h"
#include "model/elementwhiteboard.h"
#include "model/lasermanager.h"
#include "model/mediaresource.h"
#include "model/resource.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kivqplayer;

namespace {

// One page with id 1 and an empty base layer, for tests in which only the document's size or the
// absence of widgets matters.
QString sizedCourseware(int width, int height)
{
    return coursewareXml(onePageStory(layerWith(QString())), width, height);
}

// Resource id of the placeholder picture; with ".png" appended it is also the name of its file in
// the resource folder.
const char kPlaceholder[] = "bcc487902bb8c7c67f4361af1bde34e9";

} // namespace

Q_DECLARE_METATYPE(QList<QSize>)

class CoursewareTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the resource collection is
    // registered before a courseware copies pictures out of the tree.
    void initTestCase() { Q_INIT_RESOURCE(pictures); }

    // The page-size rule remembers the mode of the previous document of the same object.
    void pageSizeAcrossLoads_data()
    {
        // The three lists run in parallel: document i is loaded into the same object after
        // document i - 1, and sizes[i] and modes[i] are what the object must report right after
        // that load.
        QTest::addColumn<QList<QSize>>("documents");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<int>>("modes");
        QTest::newRow("classic first")
            << QList<QSize> { { 985, 625 } } << QList<QSize> { { 985, 625 } } << QList<int> { 0 };
        // A size close to the classic one is snapped to it: 1000 x 640 has a ratio of 1.5625, near
        // 985 / 625 = 1.576, and comes out as 985 x 625 in mode 0.
        QTest::newRow("near classic")
            << QList<QSize> { { 1000, 640 } } << QList<QSize> { { 985, 625 } } << QList<int> { 0 };
        QTest::newRow("wide after classic")
            << QList<QSize> { { 985, 625 }, { 1280, 720 } }
            << QList<QSize> { { 985, 625 }, { 1280, 720 } } << QList<int> { 0, 1 };
        // The same 1024 x 768 document gives two results: after a classic one it becomes 1280 x
        // 720, but as the first document, or after another 4:3 one, it keeps its own size. The
        // mode is 1 in both cases.
        QTest::newRow("4:3 after classic")
            << QList<QSize> { { 985, 625 }, { 1024, 768 } }
            << QList<QSize> { { 985, 625 }, { 1280, 720 } } << QList<int> { 0, 1 };
        QTest::newRow("4:3 first")
            << QList<QSize> { { 1024, 768 } } << QList<QSize> { { 1024, 768 } } << QList<int> { 1 };
        QTest::newRow("4:3 after 4:3")
            << QList<QSize> { { 1024, 768 }, { 800, 600 } }
            << QList<QSize> { { 1024, 768 }, { 800, 600 } } << QList<int> { 1, 1 };
    }

    void pageSizeAcrossLoads()
    {
        QFETCH(QList<QSize>, documents);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<int>, modes);
        // Declared outside the loop on purpose: a fresh object for each document would lose the
        // mode that the next load depends on.
        LoadedCourseware lesson;
        for (int i = 0; i < documents.size(); ++i) {
            lesson.courseware.loadFromXml(
                sizedCourseware(documents[i].width(), documents[i].height()));
            QCOMPARE(QSize(lesson.courseware.width(), lesson.courseware.height()), sizes[i]);
            QCOMPARE(lesson.courseware.aspectRatioMode(), modes[i]);
            // The ratio follows the mode and not the size, so a 1024 x 768 courseware in mode 1
            // still reports 16:9.
            QCOMPARE(lesson.courseware.aspectRatio(), modes[i] == 0 ? 1.576 : 16.0 / 9.0);
            // Pages take the adjusted width, not the one written in the document.
            QCOMPARE(lesson.courseware.pageById(1)->width(), sizes[i].width());
        }
    }

    void resetSignalsBracketEveryReplacement()
    {
        LoadedCourseware lesson;
        QSignalSpy about(&lesson.courseware, &Courseware::modelAboutToBeReset);
        QSignalSpy reset(&lesson.courseware, &Courseware::modelReset);
        // Each signal appends a pair: 0 for about-to-reset or 1 for reset, then the number of
        // stories at that moment. This shows that the old stories are still there at the first
        // signal and the new ones are in place at the second.
        QList<int> order;
        connect(&lesson.courseware, &Courseware::modelAboutToBeReset, this,
                [&] { order << 0 << lesson.courseware.storyCount(); });
        connect(&lesson.courseware, &Courseware::modelReset, this,
                [&] { order << 1 << lesson.courseware.storyCount(); });
        // Resetting a courseware that is already empty sends nothing.
        lesson.courseware.reset();
        QCOMPARE(about.count(), 0);
        lesson.courseware.loadFromXml(fixtureText("lesson.xml"));
        lesson.courseware.loadFromXml("");
        lesson.courseware.reset();
        lesson.courseware.loadFromXml(fixtureText("lesson.xml"));
        lesson.courseware.reset();
        // Read in pairs: the first load goes from 0 to 2 stories, the empty text from 2 to 0, the
        // next load from 0 to 2 and the last reset from 2 to 0. That is four brackets for five
        // calls, because the reset after the empty text finds nothing to drop and stays silent.
        QCOMPARE(order, (QList<int> { 0, 0, 1, 2, 0, 2, 1, 0, 0, 0, 1, 2, 0, 2, 1, 0 }));
    }

    void badInputLeavesAnEmptyCourseware_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("not xml") << "<kiv><courseware";
        QTest::newRow("no courseware") << "<kiv><lesson/></kiv>";
        QTest::newRow("plain text") << "stories";
    }

    void badInputLeavesAnEmptyCourseware()
    {
        QFETCH(QString, xml);
        // Starts from a full lesson, so the empty results below prove that a failed load also
        // removes the old content instead of keeping it.
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        lesson.courseware.loadFromXml(xml);
        QCOMPARE(lesson.courseware.storyCount(), 0);
        QCOMPARE(lesson.courseware.pageById(1001), nullptr);
        QCOMPARE(lesson.courseware.storyAt(0), nullptr);
        QCOMPARE(lesson.courseware.storyIndexById(1), -1);
        QCOMPARE(lesson.courseware.elementById(1001, 101, true), nullptr);
        // A null string means that the variable is unknown, which differs from a variable whose
        // value is empty.
        QVERIFY(lesson.courseware.setVariableValue(501, "1").isNull());
    }

    void lookups()
    {
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        Courseware &courseware = lesson.courseware;
        QCOMPARE(courseware.storyCount(), 2);
        QCOMPARE(courseware.storyById(2), courseware.storyAt(1));
        QCOMPARE(courseware.storyByPage(courseware.pageById(1003)), courseware.storyAt(1));
        // Page 1004 can exist in the document without being played by a story, so the lookup must
        // cope with finding none.
        QCOMPARE(courseware.storyByPage(courseware.pageById(1004)), nullptr);
        QCOMPARE(courseware.pageById(0), nullptr);
        // The last argument widens the search: element 104 is found on page 1001 only when it is
        // true.
        QCOMPARE(courseware.elementById(1001, 104, false), nullptr);
        QCOMPARE(courseware.elementById(1001, 104, true)->id(), 104);
        QCOMPARE(courseware.duration(), 150000);
        QCOMPARE(courseware.storyAt(1)->index(), 1);
    }

    void infoKeepsTheId()
    {
        LoadedCourseware lesson;
        lesson.courseware.setId("c-1");
        kivqbase::CoursewareInfo info;
        info.coursewareId = "other";
        info.coursewareName = "Numbers";
        info.coursewareType = 5;
        // The name and type are taken over, but the id given to setId() wins over the one inside
        // the info.
        lesson.courseware.setInfo(info);
        QCOMPARE(lesson.courseware.info().coursewareId, QString("c-1"));
        QCOMPARE(lesson.courseware.id(), QString("c-1"));
        QCOMPARE(lesson.courseware.name(), QString("Numbers"));
        QCOMPARE(lesson.courseware.info().coursewareType, 5);
    }

    void variableValueChangesAlwaysSignal()
    {
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        QSignalSpy changed(&lesson.courseware, &Courseware::variableValueChanged);
        // The return value is the previous value: "0" from the document, then "3". Setting "3"
        // again still signals, while the unknown id 999 returns null and does not, which makes two
        // signals for three calls.
        QCOMPARE(lesson.courseware.setVariableValue(501, "3"), QString("0"));
        QCOMPARE(lesson.courseware.setVariableValue(501, "3"), QString("3"));
        QVERIFY(lesson.courseware.setVariableValue(999, "3").isNull());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 501);
    }

    // The placeholder picture is listed once and copied from the resource tree only when
    // the document did not list it.
    void placeholderPicture()
    {
        // Declared before the courseware so that the folder is removed only after the courseware
        // is gone.
        QTemporaryDir folder;
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(folder.path());
        lesson.courseware.loadFromXml(fixtureText("lesson.xml"));
        const kiv::Resource *record = lesson.courseware.resource(kPlaceholder);
        QVERIFY(record);
        // The record that the courseware adds itself carries this size; the listed one further
        // down gives no size in the XML and reads 0, which tells the two apart.
        QCOMPARE(record->size, 73466);
        QCOMPARE(QString::fromStdString(record->type), QString("normalPage"));
        const QString path = folder.filePath(QString(kPlaceholder) + ".png");
        QVERIFY(QFile::exists(path));
        // The summary page brings the summary pictures.
        QVERIFY(QFile::exists(folder.filePath("753dde0422a98925cdb65549a81e0793.png")));
        QVERIFY(lesson.courseware.resource("e241e43b51881a3e32df686d1605e1e4"));

        // The copy from the first load has to go, or its presence would hide whether the second
        // load copies the picture again.
        QFile::remove(path);
        const QString listed = coursewareXml(
            QStringLiteral(
                "<resources><res id=\"%1\" extension=\"png\" url=\"p.png\"/></resources>")
                .arg(kPlaceholder)
            + onePageStory(layerWith(QString())));
        lesson.courseware.loadFromXml(listed);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(lesson.courseware.resource(kPlaceholder)->size, 0);
        // This call does copy the picture for a listed record whose file is not in the folder; the
        // load alone left it out.
        lesson.courseware.appendUnfinishedPicRes();
        QVERIFY(QFile::exists(path));
    }

    void primaryResourceContent()
    {
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        Courseware &courseware = lesson.courseware;
        courseware.setId("course-7");
        const QString playlist = "#EXTM3U\n#EXTINF:1,\na.ts\n";
        // A known resource id fills the entry that the story already has; the courseware id goes
        // along as the content tag.
        courseware.setPrimaryResourceContent("vid-1", playlist, "key-bytes");
        const kiv::MediaResource *entry = courseware.storyAt(0)->primaryMediaAt(0);
        QCOMPARE(QString::fromStdString(entry->content), playlist);
        QCOMPARE(QString::fromStdString(entry->contentTag), QString("course-7"));
        // Built with an explicit size, so the comparison covers all stored bytes and does not stop
        // at a zero byte.
        QCOMPARE(QByteArray(entry->contentData.data(), int(entry->contentData.size())),
                 QByteArray("key-bytes"));
        QCOMPARE(courseware.storyAt(1)->primaryMediaCount(), 0);

        // An empty resource id adds an entry for the whole story instead of filling one: the first
        // story goes from one entry to two, and the new one ends at the story's duration. The
        // second story has no primary media and gets none.
        courseware.setPrimaryResourceContent(QString(), "http://127.0.0.1/p.m3u8", "k");
        QCOMPARE(courseware.storyAt(0)->primaryMediaCount(), 2);
        QCOMPARE(courseware.storyAt(1)->primaryMediaCount(), 0);
        const kiv::MediaResource *whole = courseware.storyAt(0)->primaryMediaAt(1);
        QCOMPARE(whole->type, 2);
        QCOMPARE(whole->endTime, courseware.storyAt(0)->duration());
        QCOMPARE(whole->maxEndTime, courseware.storyAt(0)->duration());
        QCOMPARE(QString::fromStdString(whole->genRes), QString("-1"));
        QCOMPARE(QString::fromStdString(whole->res), QString("-1"));
        QCOMPARE(QString::fromStdString(whole->content), QString("http://127.0.0.1/p.m3u8"));
        QCOMPARE(QString::fromStdString(whole->contentTag), QString("course-7"));
        // The added entry is backed by a resource registered under the id "-1", and the story's
        // reference must lead to that same resource.
        QVERIFY(courseware.primaryResource("-1"));
        QCOMPARE(courseware.storyAt(0)->primaryMediaRefResource(1).value(),
                 courseware.primaryResource("-1"));
    }

    void laserTrack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QPointF>("at1016");
        // Only parts with exactly two numbers are points, so "30" and "40,50,60" are dropped and
        // 10,20 and 70,80 remain. The track starts at 1000 ms, and at 1016 ms it has reached its
        // last point. The page number may be a string, as here, or a number, as in the rows below.
        QTest::newRow("two points of four parts") << QByteArray(
            R"({"laserPen":[{"drawtime":"0:01.000","page":"1","points":"10,20|30|40,50,60|70,80"}]})")
                                                  << 1 << 0 << QPointF(70, 80);
        // Page numbers count from 1 while pageIndex counts from 0. Zero and negative numbers fall
        // back to the first page, so 0 and -3 both give index 0, and 2 gives index 1.
        QTest::newRow("page 0") << QByteArray(
            R"({"laserPen":[{"drawtime":"0:01.000","page":0,"points":"1,2"}]})")
                                << 1 << 0 << QPointF(1, 2);
        QTest::newRow("page -3") << QByteArray(
            R"({"laserPen":[{"drawtime":"0:01.000","page":-3,"points":"1,2"}]})")
                                 << 1 << 0 << QPointF(1, 2);
        QTest::newRow("page 2") << QByteArray(
            R"({"laserPen":[{"drawtime":"0:01.000","page":2,"points":"1,2"}]})")
                                << 1 << 1 << QPointF(1, 2);
        // Unusable JSON leaves no track; the position is then -1000,-1000, and a pageIndex of -1
        // tells the test to skip the rescaling part.
        QTest::newRow("bad json") << QByteArray(R"({"laserPen":[)") << 0 << -1
                                  << QPointF(-1000, -1000);
        QTest::newRow("no object") << QByteArray(R"([1,2])") << 0 << -1 << QPointF(-1000, -1000);
    }

    void laserTrack()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, tracks);
        QFETCH(int, pageIndex);
        QFETCH(QPointF, at1016);
        QTemporaryDir folder;
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(folder.path());
        lesson.courseware.loadFromXml(fixtureText("lesson.xml"));
        QFile file(folder.filePath("laser-1.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Closing flushes the text to disk, which must happen before initLaserDatas() opens the
        // file by its path.
        file.close();
        kiv::LaserManager *laser = lesson.courseware.laserManager();
        // A track of the previous read is dropped.
        kiv::LaserManager::LaserData stale;
        stale.samples.push_back({ 5, 5 });
        laser->AddLaserNode(stale);
        lesson.courseware.setLaserResId("laser-1");
        lesson.courseware.initLaserDatas();
        // The stale track counts here: rows with a valid file expect 1 and not 2, and rows with
        // bad JSON expect 0, so the old track goes even when nothing replaces it.
        QCOMPARE(laser->GetLaserCount(), tracks);
        const kiv::PointF point = laser->GetLaserPosition(1016);
        QCOMPARE(QPointF(point.x, point.y), at1016);
        if (pageIndex < 0)
            return;
        // The page at that place in the page store rescales the track.
        lesson.courseware.model()->GetPageManager();
        const int pageId = pageIndex == 0 ? 1001 : 1002;
        // The factors and offsets are applied to the original points, so repeating the call must
        // not add up. The point 70,80 moves to 141,161 after both calls; compounding would give
        // 283,323.
        lesson.courseware.pageById(pageId)->resetPonits(2, 2, 1, 1);
        lesson.courseware.pageById(pageId)->resetPonits(2, 2, 1, 1);
        const kiv::PointF moved = laser->GetLaserPosition(1016);
        QCOMPARE(QPointF(moved.x, moved.y), at1016 * 2 + QPointF(1, 1));
    }

    void missingLaserFileLeavesTheTrack()
    {
        QTemporaryDir folder;
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(folder.path());
        lesson.courseware.loadFromXml(fixtureText("lesson.xml"));
        lesson.courseware.setLaserResId("laser-1");
        lesson.courseware.initLaserDatas();
        QCOMPARE(lesson.courseware.laserManager()->GetLaserCount(), 0);
        // An id that climbs out of the resource folder adds no track either.
        lesson.courseware.setLaserResId("../laser-1");
        lesson.courseware.initLaserDatas();
        QCOMPARE(lesson.courseware.laserManager()->GetLaserCount(), 0);
    }

    void widgetKeys_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("elementId");
        QTest::addColumn<qint64>("key");
        // With a page id of zero or more the key is just the element id, so element 7 shares key 7
        // on pages 3 and 0.
        QTest::newRow("element 7, page 3") << 3 << 7 << qint64(7);
        // A negative page id sets the low 32 bits of the key. For element 7 that gives 4294967295;
        // for element -2, whose upper 32 bits are already set by its sign, it gives -1.
        QTest::newRow("element 7, page -1") << -1 << 7 << qint64(4294967295LL);
        QTest::newRow("element -2, page 3") << 3 << -2 << qint64(-2);
        QTest::newRow("element 7, page 0") << 0 << 7 << qint64(7);
        QTest::newRow("element -2, page -5") << -5 << -2 << qint64(-1);
    }

    void widgetKeys()
    {
        QFETCH(int, pageId);
        QFETCH(int, elementId);
        QFETCH(qint64, key);
        QCOMPARE(WidgetRecords::key(pageId, elementId), key);
        LoadedCourseware lesson;
        // The values are total, correct, first correct and done, in this order.
        lesson.courseware.setWidgetScore(pageId, elementId, WidgetScore { 4, 3, 2, true });
        QCOMPARE(lesson.records.widgetRecords().score(key).correct, 3);
        QVERIFY(lesson.records.widgetRecords().isModified());
        // The middle argument plays no part in finding the score: 99 matches nothing that was
        // stored, yet the score comes back.
        QCOMPARE(lesson.courseware.widgetScore(pageId, 99, elementId).fcorrect, 2);
    }

    void widgetRates()
    {
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        Courseware &courseware = lesson.courseware;
        // Without any recorded score the rate is 0.0, so the empty total must not end in a
        // division by zero.
        QCOMPARE(courseware.widgetCorrectRate(), 0.0);
        courseware.setWidgetScore(1001, 108, WidgetScore { 4, 0, 0, true });
        QCOMPARE(courseware.widgetCorrectRate(), 0.0);
        courseware.setWidgetScore(1002, 201, WidgetScore { 6, 5, 3, false });
        // Scores of elements that are no widget of a page do not count.
        courseware.setWidgetScore(1001, 101, WidgetScore { 100, 100, 100, true });
        // The sums cover widgets 108 and 201: 4 + 6 = 10 in total, 0 + 5 correct and 0 + 3 correct
        // at first, hence the rates 0.5 and 0.3. One score that is not done is enough to make the
        // whole not done.
        const WidgetScore total = courseware.widgetTotalScore();
        QCOMPARE(total.total, 10);
        QCOMPARE(total.correct, 5);
        QCOMPARE(total.fcorrect, 3);
        QVERIFY(!total.done);
        QCOMPARE(courseware.widgetCorrectRate(), 0.5);
        QCOMPARE(courseware.widgetFirstCorrectRate(), 0.3);
        // Only done scores are applied back.
        courseware.updateWidgetScores();
        // The casts rely on 108 and 201 being widgets in the fixture; elementById() hands out the
        // base type and nothing is checked at run time.
        QVERIFY(static_cast<WidgetElement *>(courseware.elementById(1001, 108, false))->isDone);
        QVERIFY(!static_cast<WidgetElement *>(courseware.elementById(1002, 201, false))->isDone);
    }

    // Every web widget of every story done; stories without one do not block.
    void allExerciseWidgetsDone_data()
    {
        QTest::addColumn<bool>("firstDone");
        QTest::addColumn<bool>("secondDone");
        QTest::addColumn<bool>("courseware");
        QTest::addColumn<bool>("widgetStory");
        QTest::addColumn<bool>("plainStory");
        QTest::newRow("none done") << false << false << false << false << false;
        QTest::newRow("first page done") << true << false << false << false << false;
        // The plain story reports false in every row, even here where the courseware reports true.
        // The courseware therefore can't simply require true from each of its stories; it has to
        // pass over those without a web widget.
        QTest::newRow("both done") << true << true << true << true << false;
    }

    void allExerciseWidgetsDone()
    {
        QFETCH(bool, firstDone);
        QFETCH(bool, secondDone);
        QFETCH(bool, courseware);
        QFETCH(bool, widgetStory);
        QFETCH(bool, plainStory);
        LoadedCourseware lesson(fixtureText("lesson.xml"));
        // A default score is enough: done() marks the widget as finished whatever the result was.
        if (firstDone)
            static_cast<WidgetElement *>(lesson.courseware.elementById(1001, 108, false))
                ->done(WidgetScore());
        if (secondDone)
            static_cast<WidgetElement *>(lesson.courseware.elementById(1002, 201, false))
                ->done(WidgetScore());
        QCOMPARE(lesson.courseware.haveAllExerciseWidgetsDone(), courseware);
        QCOMPARE(lesson.courseware.storyAt(0)->haveAllExerciseWidgetsDone(), widgetStory);
        QCOMPARE(lesson.courseware.storyAt(1)->haveAllExerciseWidgetsDone(), plainStory);
    }

    void withoutWidgetsAllAreDone()
    {
        // With nothing to finish, the answer for a courseware is true, both for a page without
        // widgets and for an object that never loaded a document. A single story without widgets
        // answers false, as the previous test shows.
        LoadedCourseware lesson(sizedCourseware(1280, 720));
        QVERIFY(lesson.courseware.haveAllExerciseWidgetsDone());
        QVERIFY(!lesson.courseware.containsExerciseWidget());
        LoadedCourseware empty;
        QVERIFY(empty.courseware.haveAllExerciseWidgetsDone());
    }

    void mediaLinkStory()
    {
        LoadedCourseware lesson;
        // Builds a story without any document: one page with a base layer, lasting the given 5000
        // ms. The page must also be known to the courseware, so pageById() has to find it by the
        // id it was given.
        Story *story = lesson.courseware.newStory(5000, true);
        QVERIFY(story);
        QVERIFY(story->isStart());
        QCOMPARE(story->pageCount(), 1);
        QCOMPARE(story->duration(), 5000);
        QVERIFY(story->pageAt(0)->isPrimaryVideoAlwaysFullScreen());
        QVERIFY(story->pageAt(0)->baseLayer());
        QCOMPARE(lesson.courseware.pageById(story->pageAt(0)->id()), story->pageAt(0));
        Story *second = lesson.courseware.newStory(1000, false);
        QVERIFY(!second->isStart());
        // A new story is appended and leaves the earlier one in place.
        QCOMPARE(lesson.courseware.storyCount(), 2);
    }

    // Loads and resets of the whole fixture in one object; the sanitizer build checks that
    // nothing leaks or dangles, the panel page that shows itself included.
    void manyLoadsInOneObject()
    {
        QTemporaryDir folder;
        LoadedCourseware lesson;
        lesson.courseware.setResourceRootDir(folder.path());
        QFile laser(folder.filePath("laser-1.json"));
        QVERIFY(laser.open(QIODevice::WriteOnly));
        laser.write(R"({"laserPen":[{"drawtime":"0:01.000","page":1,"points":"1,2|3,4"}]})");
        laser.close();
        QFile board(folder.filePath("wb-1.json"));
        QVERIFY(board.open(QIODevice::WriteOnly));
        board.write(R"({"whiteBoardPen":[{"drawtime":"0:01.000","type":2,"points":"1,2|3,4"}]})");
        board.close();
        const QString xml = fixtureText("lesson.xml");
        for (int i = 0; i < 100; ++i) {
            lesson.courseware.loadFromXml(xml);
            lesson.courseware.setLaserResId("laser-1");
            lesson.courseware.initLaserDatas();
            lesson.courseware.setPrimaryResourceContent("vid-1", "#EXTM3U\n", "k");
            // Fetched anew in each round, because every load replaces the pages and a pointer from
            // the round before would dangle.
            Page *summary = lesson.courseware.pageById(1003);
            // The page exposes its core element as const, while reading the file has to fill it,
            // hence the cast.
            auto *whiteboard
                = const_cast<kiv::ElementWhiteBoard *>(static_cast<const kiv::ElementWhiteBoard *>(
                    summary->whiteBoardElement()->coreElement));
            QVERIFY(utility::initWhiteBoardFromFile(
                *whiteboard, lesson.courseware.resourceAbsoluteFilePath("wb-1", "json"),
                summary->startTime()));
            // The whiteboard belongs to the page just loaded, so it holds one node in each round;
            // a growing number would mean that old nodes survive a load.
            QCOMPARE(int(whiteboard->nodes.size()), 1);
            summary->resetPonits(2, 2, 0, 0);
            lesson.courseware.discard();
            // Alternating covers both ways into a load: after an even round the next document
            // meets an emptied object, after an odd one it replaces a full one.
            if (i % 2 == 0)
                lesson.courseware.reset();
        }
        // The last round is number 99, which is odd and so ends without a reset: the lesson is
        // still loaded, and discard() did not empty it. One track after a hundred reads shows that
        // tracks do not pile up.
        QCOMPARE(lesson.courseware.storyCount(), 2);
        QCOMPARE(lesson.courseware.laserManager()->GetLaserCount(), 1);
    }
};

// Runs with a core application only, so these tests need no display; a test that creates widgets
// would need the other main macro.
QTEST_GUILESS_MAIN(CoursewareTest)
#include "tst_courseware.moc"

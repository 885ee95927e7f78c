/*
 * Checks the runtime views that sit on top of a loaded courseware: which page a story shows at a
 * time, which media slice covers a position, how timers and elements are found, and what
 * discarding a page resets. A courseware is loaded from lesson.xml before each test, and the tests
 * reach pages, stories and layers through it by id or index. They change these objects freely,
 * because the next load replaces them. The time lookup instead builds its own small documents from
 * the page spans in its data rows.
 */
#include "coursewarefixture.h"

#include "runtime/dragdropexercise.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/mediaresourcemanager.h"
#include "runtime/page.h"
#include "runtime/story.h"
#include "runtime/timerlist.h"
#include "runtime/widgetelement.h"

#include "model/mediaresource.h"
#include "model/mediaresourcemanager.h"
#include "model/page.h"
#include "model/timermanager.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

Q_DECLARE_METATYPE(QList<qint64>)

// Pages, layers, stories and the slice and timer views.
class PagesTest : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can store a signal argument only when its type is known to the meta-type system,
    // so the type is registered under its qualified name before any spy exists.
    void initTestCase() { qRegisterMetaType<kivqplayer::Element *>(); }

    // Qt Test calls this before each test function and again before each data row. timers() relies
    // on that: it overwrites a start time in the model, and the next row must find 20000 there
    // again.
    void init() { m_lesson.reset(new LoadedCourseware(fixtureText("lesson.xml"))); }

    void pageAtTime_data()
    {
        QTest::addColumn<QString>("references");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("index");
        // The first two spans meet at 1000 ms, so every time from 0 to 3000 has a page. The second
        // form leaves 1000 to 2000 uncovered. An expected index of -1 means that no page is found.
        const QString joined = "00:00.000-00:01.000,00:01.000-00:03.000";
        const QString gap = "00:00.000-00:01.000,00:02.000-00:03.000";
        QTest::newRow("inside the first") << joined << qint64(999) << 0;
        // A shared boundary belongs to the page that starts there: 999 still gives index 0, while
        // 1000 gives 1.
        QTest::newRow("start of the second") << joined << qint64(1000) << 1;
        // The last page has no upper limit. Its own end at 3000 and a time as far off as
        // 1000000000 both stay on index 1 instead of giving -1.
        QTest::newRow("end of the last") << joined << qint64(3000) << 1;
        QTest::newRow("far beyond") << joined << qint64(1000000000) << 1;
        QTest::newRow("before the first") << joined << qint64(-1) << -1;
        // The rule for times past the end does not apply between pages: 1500 lies after the first
        // page and before the second, and yields no page.
        QTest::newRow("in a gap") << gap << qint64(1500) << -1;
        QTest::newRow("no pages") << QString() << qint64(0) << -1;
    }

    void pageAtTime()
    {
        QFETCH(QString, references);
        QFETCH(qint64, time);
        QFETCH(int, index);
        QString pages;
        QString refs;
        int id = 1;
        // Skipping empty parts matters for the "no pages" row: splitting an empty string would
        // otherwise give one empty span, and ends[1] would be out of range.
        for (const QString &span : references.split(',', Qt::SkipEmptyParts)) {
            const QStringList ends = span.split('-');
            pages += QStringLiteral("<normalPage id=\"%1\" startTime=\"%2\" endTime=\"%3\" "
                                    "number=\"%1\"/>")
                         .arg(id)
                         .arg(ends[0], ends[1]);
            // The id advances only here, after both strings have used it, so each ref names the
            // page written just above it.
            refs += QStringLiteral("<page ref=\"%1\" startTime=\"%2\" endTime=\"%3\"/>")
                        .arg(id++)
                        .arg(ends[0], ends[1]);
        }
        LoadedCourseware lesson(
            coursewareXml(QStringLiteral("<chapters><chapter><pages>%1</pages></chapter></chapters>"
                                         "<stories><story id=\"1\">%2</story></stories>")
                              .arg(pages, refs)));
        Story *story = lesson.courseware.storyAt(0);
        QVERIFY(story);
        QCOMPARE(story->pageIndexAt(time), index);
        // A story without pages still answers: its duration is 0, and asking for the start of a
        // page that is not there gives -1, which cannot be mistaken for a start at 0.
        if (references.isEmpty()) {
            QCOMPARE(story->duration(), 0);
            QCOMPARE(story->pageStartTime(0), -1);
        }
    }

    void storyPages()
    {
        Story *story = m_lesson->courseware.storyAt(0);
        QCOMPARE(story->pageCount(), 2);
        // An index one past the end and a negative one both give a null page, so callers can step
        // forwards or backwards and test the result.
        QCOMPARE(story->pageAt(2), nullptr);
        QCOMPARE(story->pageAt(-1), nullptr);
        QCOMPARE(story->pageIndexById(1002), 1);
        // Page 1003 exists in the courseware but not in this story, so looking it up here gives
        // -1, as a null page does.
        QCOMPARE(story->pageIndexOf(m_lesson->courseware.pageById(1003)), -1);
        QCOMPARE(story->pageIndexOf(nullptr), -1);
        QCOMPARE(story->pageStartTime(1), 60000);
        QCOMPARE(story->duration(), 120000);
        QCOMPARE(story->pageById(1002)->id(), 1002);
        // Lifts the skip restriction of one page, addressed by id through the story.
        story->resetProhibitSkipPage(1002);
        QVERIFY(!story->pageById(1002)->currentProhibitSkip());
    }

    void placeholderMedia()
    {
        // A story with primary media keeps its times; one without gets 1 ms pages.
        m_lesson->courseware.addPlaceholderPrimaryMedia();
        Story *media = m_lesson->courseware.storyAt(0);
        QCOMPARE(media->primaryMediaCount(), 1);
        QCOMPARE(media->pageStartTime(1), 60000);
        // This story had no primary media. Its total of 1 ms comes from its page, which now holds
        // a single added media record.
        Story *plain = m_lesson->courseware.storyAt(1);
        QCOMPARE(plain->duration(), 1);
        QCOMPARE(plain->pageAt(0)->primaryMedia.count(), 1);
        QCOMPARE(plain->pageAt(0)->primaryMedia.at(0)->type, 3);
    }

    void slices_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("next");
        // The slices cover 0 to 1000 and 1000 to 3000. At the shared boundary the inclusive search
        // finds the first slice, while the exclusive search finds neither, since 1000 is then
        // neither inside the first nor yet inside the second. The next slice is 1 in both rows,
        // because that lookup takes no inclusive flag.
        QTest::newRow("first end, inclusive") << qint64(1000) << true << 0 << 1;
        QTest::newRow("first end, exclusive") << qint64(1000) << false << -1 << 1;
        // Nothing follows the second slice, so from inside it the next index is -1.
        QTest::newRow("inside the second") << qint64(1500) << false << 1 << -1;
        QTest::newRow("inside the first") << qint64(500) << false << 0 << 1;
        QTest::newRow("inside the last") << qint64(2500) << false << 1 << -1;
        // The slices end at 3000, so 3001 is outside even for the inclusive search, and no slice
        // follows.
        QTest::newRow("beyond the end") << qint64(3001) << true << -1 << -1;
    }

    // The first page has slices of 1000 and 2000 ms.
    void slices()
    {
        QFETCH(qint64, position);
        QFETCH(bool, inclusive);
        QFETCH(int, index);
        QFETCH(int, next);
        const MediaResourceManager &slices = m_lesson->courseware.pageById(1001)->primaryMedia;
        QCOMPARE(slices.count(), 2);
        QCOMPARE(slices.duration(), 3000);
        // A slice's position is the sum of the durations before it, here the 1000 ms of the first.
        QCOMPARE(slices.resourcePosition(1), 1000);
        QCOMPARE(slices.resourceIndexOf(position, inclusive), index);
        QCOMPARE(slices.nextResourceIndexOf(position), next);
        QCOMPARE(slices.resourceIndexOf("vid-2"), 1);
        QVERIFY(!slices.contains("vid-3"));
    }

    void timers_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("tolerance");
        QTest::addColumn<bool>("exists");
        // Timers are looked up around 1000 ms, and the distance must be strictly smaller than the
        // tolerance: 951 is 49 away and matches, 950 is exactly 50 away and does not. The upper
        // side behaves the same with 1049 and 1050.
        QTest::newRow("951") << qint64(951) << qint64(50) << true;
        QTest::newRow("1049") << qint64(1049) << qint64(50) << true;
        QTest::newRow("950") << qint64(950) << qint64(50) << false;
        QTest::newRow("1050") << qint64(1050) << qint64(50) << false;
        // The sign of the tolerance does not matter: -50 finds the timer at 951 just as 50 does.
        QTest::newRow("negative tolerance") << qint64(951) << qint64(-50) << true;
        // With a tolerance of 0 not even a timer at exactly 1000 is found, because a distance of 0
        // is not smaller than 0.
        QTest::newRow("no tolerance") << qint64(1000) << qint64(0) << false;
    }

    void timers()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, tolerance);
        QFETCH(bool, exists);
        Page *page = m_lesson->courseware.pageById(1001);
        QCOMPARE(page->timers.count(), 1);
        QCOMPARE(page->timers.at(0).start(), 20000);
        QCOMPARE(page->timers.at(0).duration(), 3000);
        QVERIFY(page->timers.at(0).isAutoPlaying());
        QVERIFY(!page->timers.at(0).executed());
        // Writes to the model behind the view, so the lookup below sees the row's start without a
        // reload. The checks against the loaded values have to come before this.
        page->value()->GetTimers().GetAt(0)->start = start;
        QCOMPARE(page->timers.exists(1000, tolerance), exists);
        // An index beyond the single timer gives an empty view whose start is 0.
        QCOMPARE(page->timers.at(5).start(), 0);
    }

    void layersAndLookups()
    {
        Page *page = m_lesson->courseware.pageById(1001);
        QCOMPARE(page->layerCount(), 2);
        QCOMPARE(page->layerAt(2), nullptr);
        QCOMPARE(page->layerAt(-1), nullptr);
        QCOMPARE(page->baseLayer(), page->layerAt(0));
        // Ids and indexes are separate: layer 12 sits at index 1, and an unknown id gives null.
        QCOMPARE(page->layerById(12), page->layerAt(1));
        QCOMPARE(page->layerById(99), nullptr);
        QCOMPARE(page->elementCount(), 12);
        // The second argument extends the search to the children of groups. Element 104 is found
        // only with it.
        QCOMPARE(page->elementById(104, false), nullptr);
        QCOMPARE(page->elementById(104, true)->id(), 104);
        // The search by id goes past the base layer: element 120 belongs to the second one.
        QCOMPARE(page->elementById(120, false)->layer(), page->layerAt(1));
        // elementCount() gives 12 without the children of groups. Counting them as well gives 14.
        QCOMPARE(page->elementsWithGroupChildren().size(), 14);
        QVERIFY(page->isStroyPage());
        // Page 1004 is no story page of its own, yet page 1001 contains it. A page also counts as
        // containing itself, while 1002 is unrelated to it.
        QVERIFY(!m_lesson->courseware.pageById(1004)->isStroyPage());
        QVERIFY(page->containsPage(1004));
        QVERIFY(page->containsPage(1001));
        QVERIFY(!page->containsPage(1002));
        QVERIFY(page->containExerciseWidget());
        QVERIFY(!page->hasUncompletedExercies());
        QCOMPARE(page->backgroundColor(), QColor(Qt::white));
        QVERIFY(page->usedResourceList().contains("img-1"));
        QVERIFY(page->isResourceUsed("img-1"));
        Page *summary = m_lesson->courseware.pageById(1003);
        QVERIFY(summary->containsSummaryControl());
        QCOMPARE(summary->whiteBoardElement()->id(), 302);
        QCOMPARE(summary->summaryControlElement()->id(), 301);
        // The summary control's built button is found among its children.
        QCOMPARE(summary->elementById(8004, true)->id(), 8004);
        QCOMPARE(summary->elementById(8004, false), nullptr);
    }

    void readiness()
    {
        Page *page = m_lesson->courseware.pageById(1003);
        QVERIFY(!page->isReady());
        // A load state of 2 is ignored and the state stays 0. Setting 1 is what makes this page
        // ready.
        page->setLoadState(2);
        QCOMPARE(page->loadState(), 0);
        page->setLoadState(1);
        QVERIFY(page->isReady());
        Page *widgets = m_lesson->courseware.pageById(1002);
        widgets->setLoadState(1);
        // A page with a widget waits for two things, its own load state and the widget's loaded
        // flag. The cast is unchecked, so element 201 in lesson.xml has to remain a widget.
        QVERIFY(!widgets->isReady());
        static_cast<WidgetElement *>(widgets->elementById(201, false))->loaded = true;
        QVERIFY(widgets->isReady());
    }

    void skipRestriction()
    {
        Courseware &courseware = m_lesson->courseware;
        QSignalSpy property(&courseware, &Courseware::propertyChanged);
        QSignalSpy knowledge(&courseware, &Courseware::updateKnowledgePointsState);
        Page *page = courseware.pageById(1003);
        // The page is already free to skip, so no property changes, but the knowledge points are
        // refreshed all the same.
        page->setCurrentProhibitSkip(false);
        QCOMPARE(property.count(), 0);
        QCOMPARE(knowledge.count(), 1);
        // The two signals follow different rules. propertyChanged comes with each real change,
        // whereas updateKnowledgePointsState comes when the restriction is set to false, so
        // restricting the page leaves its count at 1.
        page->setCurrentProhibitSkip(true);
        QCOMPARE(property.count(), 1);
        QCOMPARE(knowledge.count(), 1);
        QVERIFY(!page->canSkip());
        page->setCurrentProhibitSkip(false);
        QCOMPARE(property.count(), 2);
        QCOMPARE(knowledge.count(), 2);
        QVERIFY(page->canSkip());
    }

    void pageDiscard()
    {
        Courseware &courseware = m_lesson->courseware;
        Page *page = courseware.pageById(1001);
        Layer *hidden = page->layerAt(1);
        Layer *base = page->layerAt(0);
        QSignalSpy hiddenVisible(hidden, &Layer::visibleChanged);
        QSignalSpy baseVisible(base, &Layer::visibleChanged);
        QSignalSpy discarded(page, &Page::discarded);
        QSignalSpy knowledge(&courseware, &Courseware::updateKnowledgePointsState);
        QSignalSpy property(&courseware, &Courseware::propertyChanged);
        // Neither of these two calls emits visibleChanged, so the one signal counted later can
        // only come from discard().
        hidden->setCurrentVisible(true, nullptr, false);
        QCOMPARE(hiddenVisible.count(), 0);
        hidden->setCurrentVisible(true, nullptr, true);
        QCOMPARE(hiddenVisible.count(), 0);
        // Sets the state that a visit leaves behind on the layer, the page and the exercise, so
        // that each flag checked below has something to lose.
        hidden->recordedVisible = true;
        page->answered = true;
        page->recordsSaved = true;
        base->exercise()->submitted = true;
        page->discard();
        // The hidden layer goes back to its initial state and announces it with false. The base
        // layer was never changed and stays silent.
        QCOMPARE(hiddenVisible.count(), 1);
        QCOMPARE(hiddenVisible.at(0).at(0).toBool(), false);
        QCOMPARE(baseVisible.count(), 0);
        QVERIFY(!hidden->recordedVisible);
        QVERIFY(!page->answered);
        QVERIFY(!page->recordsSaved);
        QVERIFY(!base->exercise()->submitted);
        QCOMPARE(discarded.count(), 1);
        // The widget keeps its page restricted, so no knowledge-point refresh.
        QCOMPARE(knowledge.count(), 0);
        QCOMPARE(property.count(), 0);

        // Page 1003 carries no restriction. Discarding it refreshes the knowledge points although
        // no property changes, the same rule as in skipRestriction().
        Page *free = courseware.pageById(1003);
        free->discard();
        QCOMPARE(knowledge.count(), 1);
        QCOMPARE(property.count(), 0);
    }

    void widgetRules()
    {
        Page *page = m_lesson->courseware.pageById(1002);
        // The widget on this page is not done after loading, which blocks skipping and keeps the
        // page's widgets from counting as finished.
        QVERIFY(!page->canSkip());
        QVERIFY(!page->haveAllExerciseWidgetsDone());
        // A layer without widgets is never done, so neither is the page that holds it.
        QVERIFY(!m_lesson->courseware.pageById(1003)->haveAllExerciseWidgetsDone());
    }

private:
    // Owns the courseware and with it the pages, layers and stories that the tests hold as plain
    // pointers; these end with the next reset.
    std::unique_ptr<LoadedCourseware> m_lesson;
};

// Runs under a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PagesTest)
#include "tst_pages.moc"

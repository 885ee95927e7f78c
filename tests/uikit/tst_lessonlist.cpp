// The lesson navigation list against the local school service, whose navigation route each
// test scripts: rows in steps, replies that lock the drop-down, stale replies, clicks.
#include "../service/lessonfixture.h"
#include "lessondisplayinfo.h"
#include "lessonlist.h"
#include "lessonlistitemwidget.h"
#include "lessonlistview.h"
#include "lessonlistwidget.h"
#include "logstream.h"
#include "mouse.h"
#include "usersettings.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace qcorvane;
using localschool::RecordedRequest;
using localschool::ScriptedReply;

// Both types are columns of data tables below, which keep their cells as QVariant.
Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(QList<QEvent::Type>)

namespace {

constexpr int kClassId = 3101;
const QByteArray kNavigation = "/v1/lessonplay/navigation";

// The defaults make a lesson that can be opened: not locked and published. Tests change only the
// states they are about.
QJsonObject row(int lessonId, int sequence, int lockStat = 0, int publishStat = 1,
                int lessonType = 1)
{
    return { { "classId", kClassId },
             { "className", "Class" },
             { "lessonId", lessonId },
             { "lessonName", QString("Lesson %1").arg(lessonId) },
             { "lessonSequence", sequence },
             { "lessonType", lessonType },
             { "studyStat", 1 },
             { "lockStat", lockStat },
             { "publishStat", publishStat },
             { "unitId", lessonId % 3 },
             { "unitName", "Unit" } };
}

// Wraps the lessons as a successful answer: status 0 and the array under "data". The failure rows
// further down break one of these two.
ScriptedReply rows(const QJsonArray &array)
{
    return ScriptedReply::json(
        QJsonDocument(QJsonObject { { "status", 0 }, { "data", array } }).toJson());
}

// n lessons, sequence numbers falling in pairs: ids 1..n, two of each sequence.
QJsonArray pairedRows(int n)
{
    QJsonArray array;
    // For n = 4 the ids 1, 2, 3, 4 get the numbers 1, 1, 0, 0, so the reply runs against the order
    // the list must show. With an odd n the first id has a number to itself.
    for (int i = 0; i < n; ++i)
        array.append(row(i + 1, (n - 1 - i) / 2));
    return array;
}

} // namespace

// A test scripts the navigation route, calls setClass() on the widget and waits for the view's
// changed signal, which carries the number of lessons. It then compares three things: the rows of
// the list, the state of the drop-down and m_lessons, which the widget fills through a pointer.
// The service, the client and the widget are made anew for each test and each data row, so routes
// and recorded requests do not carry over.
class LessonListTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_school = std::make_unique<LessonFixture>();
        QVERIFY(m_school->signIn());
        // The widget gets its settings by pointer, so the id of the signed-in user is put in
        // before the widget is built.
        m_settings.tokenCookie.userId = m_school->services.schoolClass().userId;
        // m_lessons outlives the widget of the previous test and would still hold its lessons.
        m_lessons.clear();
        m_widget
            = std::make_unique<LessonListWidget>(&m_settings, m_school->client.get(), &m_lessons);
        m_widget->resize(400, 40);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    }
    void cleanup()
    {
        // The widget holds a bare pointer to the client that belongs to m_school, so it has to go
        // first.
        m_widget.reset();
        m_school.reset();
        // The environment belongs to the whole process: a mask style set by one test would
        // otherwise reach the widgets of later ones.
        qunsetenv("GLOABLE_MASK_STYLE");
    }

    void longListsGrowInSteps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("stepping");
        // The first 50 rows come at once and each tick adds up to 50 more: 120 lessons go 50, 100,
        // 120, which is two ticks.
        QTest::addColumn<QList<int>>("steps"); // rows after each tick
        QTest::newRow("49 at once") << 49 << false << QList<int>();
        QTest::newRow("50 at once") << 50 << false << QList<int>();
        QTest::newRow("120 in steps") << 120 << true << QList<int> { 100, 120 };
        QTest::newRow("500 in steps")
            << 500 << true << QList<int> { 100, 150, 200, 250, 300, 350, 400, 450, 500 };
    }
    void longListsGrowInSteps()
    {
        QFETCH(int, count);
        QFETCH(bool, stepping);
        QFETCH(QList<int>, steps);
        const ScriptedReply reply = rows(pairedRows(count));
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        QSignalSpy changed(view(), &LessonListView::changed);
        QList<int> seen;
        auto *timer = view()->findChild<QTimer *>();
        // Qt calls slots in the order they were connected, so this one runs after those the timer
        // already had and counts the rows with the tick's own included.
        connect(timer, &QTimer::timeout, this, [&] { seen.append(list()->count()); });
        m_widget->setClass(kClassId, 2, "Lesson 2", false);
        QVERIFY(changed.wait(kWaitMs));
        // The signal reports the lessons of the class, not the rows so far: 120 here while the
        // list still holds 50.
        QCOMPARE(changed.first().first().toInt(), count);
        QCOMPARE(list()->count(), qMin(count, 50));
        QCOMPARE(timer->isActive(), stepping);
        QTRY_COMPARE(list()->count(), count);
        QTRY_VERIFY(!timer->isActive());
        QCOMPARE(seen, steps);
        // The same height for 49 lessons as for 500: past some length the view no longer grows
        // with its rows.
        QCOMPARE(view()->height(), 375);
        QVERIFY(dropdown()->isEnabled());

        // Ascending; two lessons of one sequence number keep the order of the reply.
        QCOMPARE(m_lessons.size(), count);
        // Of 120 lessons, ids 1 and 2 lead the reply with sequence number 59 but must end the
        // list, while ids 119 and 120, with number 0, must start it. Ids rise within a pair, so a
        // sort that is not stable would fail the inner check.
        for (int i = 1; i < count; ++i) {
            const LessonDisplayInfo &before = m_lessons.at(i - 1);
            const LessonDisplayInfo &after = m_lessons.at(i);
            QVERIFY(before.lessonSequence <= after.lessonSequence);
            if (before.lessonSequence == after.lessonSequence)
                QVERIFY(before.lessonId < after.lessonId);
        }
        // The open lesson's row is the selected one.
        auto *current
            = qobject_cast<LessonListItemWidget *>(list()->itemWidget(list()->currentItem()));
        // With 120 or 500 lessons the open lesson, id 2, belongs in the last row, which only the
        // last tick adds. The selection therefore has to be made or kept while the list grows, and
        // is checked after the timer has stopped.
        QVERIFY(current && current->isSelected());
        QCOMPARE(current->lesson().lessonId, 2);
    }

    // However many lessons a reply lists, the list holds the first ones of the sequence and
    // says why.
    void aClassOfTooManyLessons_data()
    {
        // Where the bound is 0 the test writes no setting, so the limit of 1000 lessons in that
        // row comes from the program.
        QTest::addColumn<int>("bound"); // 0: the default
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("the default") << 0 << 1100 << 1000;
        QTest::newRow("at the bound") << 60 << 60 << 60;
        QTest::newRow("past the bound") << 60 << 120 << 60;
    }
    void aClassOfTooManyLessons()
    {
        QFETCH(int, bound);
        QFETCH(int, count);
        QFETCH(int, shown);
        if (bound > 0) {
            // The temporary QSettings writes its changes to the file when it is destroyed at the
            // end of this statement, so the reload after it finds the new bound. The widget was
            // already built in init(), so the bound must take effect on a living widget.
            QSettings(DeploymentSettings::sourcePath(), QSettings::IniFormat)
                .setValue("limits/lessonsPerClass", bound);
            DeploymentSettings::reload(DeploymentSettings::sourcePath());
        }
        QStringList lines;
        // Declared after the list of lines and so destroyed before it, while the handler's target
        // still exists.
        QObject guard;
        installLogHandler({ [&](int, const QString &line) { lines << line; }, &guard });
        const ScriptedReply reply = rows(pairedRows(count));
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(kClassId, 2, "Lesson 2", false);
        QVERIFY(changed.wait(kWaitMs));
        // The count in the signal is the number kept, not the number in the reply: 60 for a reply
        // of 120 under a bound of 60. The numbers kept are then 0 to 29, two lessons each, so the
        // last one has (60 - 1) / 2 = 29.
        QCOMPARE(changed.first().first().toInt(), shown);
        QCOMPARE(m_lessons.size(), shown);
        QTRY_VERIFY(!view()->findChild<QTimer *>()->isActive());
        QCOMPARE(list()->count(), shown);
        // The lowest sequence numbers: those of the last ids of the reply.
        QCOMPARE(m_lessons.last().lessonSequence, (shown - 1) / 2);
        // The log names the setting once when lessons were left out, and stays silent when the
        // class just fills the bound, as 60 of 60 does.
        QCOMPARE(lines.filter("limits/lessonsPerClass").size(), count > shown ? 1 : 0);
    }

    void repliesWithoutLessonsLockTheDropDown_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("count");
        // A failed reply leaves the height alone, while a valid reply without lessons sets it to
        // 51.
        QTest::addColumn<int>("height"); // -1: as before
        QTest::newRow("service error")
            << ScriptedReply::json("{\"status\":1001,\"message\":\"no\",\"data\":[]}") << 0 << -1;
        QTest::newRow("server error") << ScriptedReply::text("down", 500) << 0 << -1;
        QTest::newRow("data an object")
            << ScriptedReply::json("{\"status\":0,\"data\":{}}") << 0 << -1;
        QTest::newRow("empty") << rows({}) << 0 << 51;
        // Lessons of type 21 are left out before counting, so two of them give the same result as
        // an empty array.
        QTest::newRow("only kind 21")
            << rows({ row(1, 1, 0, 1, 21), row(2, 2, 0, 1, 21) }) << 0 << 51;
        // Elements that are not objects still count as lessons. Their sequence number defaults to
        // -1, which sorts them ahead of lesson 3 with its number 1.
        QTest::newRow("elements not objects") << rows({ 7, "x", row(3, 1) }) << 3 << 123;
    }
    void repliesWithoutLessonsLockTheDropDown()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(int, count);
        QFETCH(int, height);
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        // Taken before setClass(), as the height that a failed reply must leave in place.
        const int before = view()->height();
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(kClassId, 3, "Lesson 3", false);
        // Asking for a class does not lock the drop-down; only the reply can, so it is still
        // enabled before the event loop has run.
        QVERIFY(dropdown()->isEnabled());
        QVERIFY(changed.wait(kWaitMs));
        QCOMPARE(changed.first().first().toInt(), count);
        QCOMPARE(list()->count(), count);
        QCOMPARE(m_lessons.size(), count);
        QCOMPARE(dropdown()->isEnabled(), count > 0);
        QCOMPARE(view()->height(), height == -1 ? before : height);
        if (count == 3) {
            // A non-object element is a lesson of defaults: unpublished, so it takes no click.
            QCOMPARE(m_lessons.first().lessonId, -1);
            QVERIFY(!list()->itemWidget(list()->item(0))->isEnabled());
        }
    }

    void aSilentServiceLocksTheDropDownAtItsTimeOut()
    {
        m_school->server.route(kNavigation,
                               [](const RecordedRequest &) { return ScriptedReply::silence(); });
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(kClassId, 3, "Lesson 3", false);
        QVERIFY(dropdown()->isEnabled());
        // This wait has to outlast the time-out of the request itself, since nothing else ends a
        // silent one. The view then reports 0 lessons, just as after an error reply.
        QVERIFY(changed.wait(15000));
        QCOMPARE(changed.first().first().toInt(), 0);
        QVERIFY(!dropdown()->isEnabled());
    }

    void aStaleReplyNeverFillsTheCurrentClass()
    {
        // The first class answers late, after the second has answered.
        m_school->server.route(kNavigation, [](const RecordedRequest &request) {
            // One route serves both classes, so the reply is made from the class asked for: class
            // 1 gets lessons 10 and 11, class 2 gets 20 and 21.
            const int classId = request.query.queryItemValue("classId").toInt();
            ScriptedReply reply = rows({ row(classId * 10, 1), row(classId * 10 + 1, 2) });
            reply.delayMs = classId == 1 ? 300 : 0;
            return reply;
        });
        m_school->server.route("/marker", [](const RecordedRequest &) {
            ScriptedReply reply = ScriptedReply::json("{\"status\":0}");
            // Longer than the 300 ms of the first class and sent after the second class has
            // answered, so once the marker is back the first reply is overdue.
            reply.delayMs = 800;
            return reply;
        });
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(1, 10, "first", false);
        m_widget->setClass(2, 20, "second", false);
        QVERIFY(changed.wait(kWaitMs));
        // The first class's answer would have come before this one.
        qcorvane::Request marker;
        marker.url = m_school->server.url("/marker").toString();
        Answers answers;
        m_school->client->sendRequest(marker, answers.handler(), false, kWaitMs);
        QVERIFY(answers.waitOne());
        // A single signal means that the stale reply neither filled the list nor reported a
        // change.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_lessons.size(), 2);
        QCOMPARE(m_lessons.first().lessonId, 20);
        QCOMPARE(qobject_cast<LessonListItemWidget *>(list()->itemWidget(list()->item(0)))
                     ->lesson()
                     .lessonId,
                 20);
    }

    void theSameClassOnlySelectsAnotherRow()
    {
        const ScriptedReply reply = rows({ row(1, 1), row(2, 2), row(3, 3) });
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(kClassId, 1, "Lesson 1", false);
        QVERIFY(changed.wait(kWaitMs));
        // The count after the first load; setting the same class again must not raise it.
        const int asked = m_school->server.requests().size();
        m_widget->setClass(kClassId, 3, "Lesson 3", false);
        QCOMPARE(list()->currentRow(), 2);
        QCOMPARE(selectedIds(), QList<int> { 3 });
        // Lesson 9 is not in the list, so no row stays selected, yet the drop-down still takes its
        // title.
        m_widget->setClass(kClassId, 9, "Lesson 9", false);
        QCOMPARE(selectedIds(), QList<int>());
        QCOMPARE(m_school->server.requests().size(), asked);
        QCOMPARE(dropdown()->toolTip(), QString("Lesson 9"));
    }

    void aClickOnAnOpenRowAsksForItsLesson()
    {
        // Lesson 2 is locked and lesson 3 is unpublished; lessons 1 and 4 can be opened.
        const ScriptedReply reply
            = rows({ row(1, 1), row(2, 2, 1, 1), row(3, 3, 0, 0), row(4, 4) });
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        QSignalSpy changed(view(), &LessonListView::changed);
        QSignalSpy asked(m_widget.get(), &LessonListWidget::openLessonRequested);
        m_widget->setClass(kClassId, 1, "Lesson 1", false);
        QVERIFY(changed.wait(kWaitMs));

        openPopup();
        // Locked and unpublished rows take no click.
        for (int index : { 1, 2 }) {
            QVERIFY(!list()->itemWidget(list()->item(index))->isEnabled());
            clickRow(index);
        }
        // Clicks on disabled rows leave the pop-up open, so the same pop-up takes the next click.
        QVERIFY(view()->isVisible());
        QCOMPARE(asked.size(), 0);
        clickRow(3);
        QCOMPARE(asked.size(), 1);
        // The signal carries the class id first and then the lesson id.
        QCOMPARE(asked.first(), (QVariantList { kClassId, 4 }));
        QTRY_VERIFY(!view()->isVisible());
        QVERIFY(!dropdown()->isChecked());

        // A click outside closes the pop-up and unchecks the head.
        openPopup();
        // A click sent to the QWindow takes the path of real input, including Qt's handling of
        // open pop-ups, which a click sent straight to a widget would skip.
        QTest::mouseClick(m_widget->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!view()->isVisible());
        QVERIFY(!dropdown()->isChecked());
        QCOMPARE(asked.size(), 1);
    }

    void aLockedClassSendsNothing()
    {
        // A locked class disables the drop-down at once, without waiting for a reply as the other
        // tests do.
        m_widget->setClass(kClassId, 1, "Offline lesson", true);
        QVERIFY(!dropdown()->isEnabled());
        QCOMPARE(list()->count(), 0);
        QVERIFY(m_school->server.requests().isEmpty());
    }

    // The drop-down's arrow goes while locked and comes back once a class opens, however often
    // either is asked in a row.
    void theArrowFollowsTheLock()
    {
        // The arrow is judged by the style sheet: the drop-down has one of its own only while the
        // arrow is hidden.
        const auto arrowHidden = [this] { return !dropdown()->styleSheet().isEmpty(); };
        // The order covers both repeats and both changes of state. Each check comes straight after
        // the call, before the event loop could deliver a reply that changes the lock.
        for (const bool locked : { true, true, false, false, true, false }) {
            m_widget->setClass(kClassId, 1, "Lesson", locked);
            QCOMPARE(arrowHidden(), locked);
        }
    }

    void rowsShowTheirState_data()
    {
        QTest::addColumn<int>("studyStat");
        QTest::addColumn<int>("lockStat");
        QTest::addColumn<int>("publishStat");
        QTest::addColumn<int>("icon"); // the "studyStat" property the style sheet reads
        QTest::addColumn<bool>("open");
        QTest::newRow("completed") << 2 << 0 << 1 << 2 << true;
        // The lock wins over the study state: a completed lesson, state 2, shows icon 3 once it is
        // locked.
        QTest::newRow("locked") << 2 << 1 << 1 << 3 << false;
        QTest::newRow("unpublished") << 0 << 0 << 0 << 0 << false;
        // A state the program does not know is passed on to the style sheet as it is, and the row
        // can still be opened.
        QTest::newRow("unknown state") << 5 << 0 << 1 << 5 << true;
    }
    void rowsShowTheirState()
    {
        QFETCH(int, studyStat);
        QFETCH(int, lockStat);
        QFETCH(int, publishStat);
        QFETCH(int, icon);
        QFETCH(bool, open);
        LessonDisplayInfo lesson;
        lesson.lessonName = "Lesson";
        lesson.studyStat = studyStat;
        lesson.lockStat = lockStat;
        lesson.publishStat = publishStat;
        LessonListItemWidget item(lesson);
        item.show();
        // isVisible() is true only when the parents are shown too, so the item must be on screen
        // before its "unpublished" label is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QCOMPARE(item.findChild<QLabel *>("state")->property("studyStat").toInt(), icon);
        QCOMPARE(item.findChild<QLabel *>("unpublished")->isVisible(), publishStat == 0);
        QCOMPARE(item.isEnabled(), open);
        QCOMPARE(item.cursor().shape(), open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void rowsTakeTheLookOfTheirState_data()
    {
        QTest::addColumn<int>("lessonId");
        QTest::addColumn<QList<QEvent::Type>>("events");
        QTest::addColumn<QColor>("colour"); // of the name
        const QColor normal("#666666");
        QTest::newRow("normal") << 1 << QList<QEvent::Type>() << normal;
        QTest::newRow("selected") << 2 << QList<QEvent::Type>() << QColor("#ffffff");
        QTest::newRow("locked") << 3 << QList<QEvent::Type>() << QColor("#ababab");
        QTest::newRow("hovered") << 1 << QList<QEvent::Type> { QEvent::Enter } << QColor("#49B849");
        QTest::newRow("left") << 1 << QList<QEvent::Type> { QEvent::Enter, QEvent::Leave }
                              << normal;
        // Selection wins over hovering: the name stays white instead of turning to the hover
        // colour.
        QTest::newRow("selected, hovered")
            << 2 << QList<QEvent::Type> { QEvent::Enter } << QColor("#ffffff");
    }
    void rowsTakeTheLookOfTheirState()
    {
        QFETCH(int, lessonId);
        QFETCH(QList<QEvent::Type>, events);
        QFETCH(QColor, colour);
        // Lesson 2 will be the selected row and lesson 3 is locked, so the three rows cover the
        // three looks without hovering.
        const ScriptedReply reply = rows({ row(1, 1), row(2, 2), row(3, 3, 1) });
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        QSignalSpy changed(view(), &LessonListView::changed);
        m_widget->setClass(kClassId, 2, "Lesson 2", false);
        QVERIFY(changed.wait(kWaitMs));
        openPopup();
        LessonListItemWidget *item = nullptr;
        for (auto *candidate : view()->findChildren<LessonListItemWidget *>())
            if (candidate->lesson().lessonId == lessonId)
                item = candidate;
        QVERIFY(item);
        // Enter and leave are sent straight to the row, so the result does not depend on a real
        // pointer. "left" sends both, to show that the hover colour goes away again.
        for (QEvent::Type type : events) {
            QEvent event(type);
            QApplication::sendEvent(item, &event);
        }
        const auto *name = item->findChild<QLabel *>("name");
        // A locked row's name is disabled and painted from the disabled colours of the palette;
        // reading the active group there would give a colour that is not on screen.
        const auto group = name->isEnabled() ? QPalette::Active : QPalette::Disabled;
        QCOMPARE(name->palette().color(group, name->foregroundRole()), colour);
    }

    void rowClickRule_data()
    {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("2 pixels apart") << QPoint(2, 0) << int(Qt::NoModifier) << 1;
        // The distance comes from the application's own setting. A move of exactly that length
        // already counts as a drag, while 2 pixels are still a click.
        QTest::newRow("a drag") << QPoint(QApplication::startDragDistance(), 0)
                                << int(Qt::NoModifier) << 0;
        QTest::newRow("with a modifier") << QPoint() << int(Qt::ControlModifier) << 0;
    }
    void rowClickRule()
    {
        QFETCH(QPoint, move);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        LessonDisplayInfo lesson;
        lesson.classId = 7;
        lesson.lessonId = 8;
        // An unpublished row is disabled and takes no click, and 0 is the default, so without this
        // line the click case would fail.
        lesson.publishStat = 1;
        LessonListItemWidget item(lesson);
        item.resize(300, 36);
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QSignalSpy clicked(&item, &LessonListItemWidget::clicked);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        sendMouse(&item, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, keys);
        // The release falls at the press point plus the move; both points must lie on the 300 × 36
        // item, so that only the distance or the modifier decides.
        sendMouse(&item, QEvent::MouseButtonRelease, QPoint(20, 10) + move, Qt::LeftButton, keys);
        QCOMPARE(clicked.size(), clicks);
        if (clicks)
            QCOMPARE(clicked.first(), (QVariantList { 7, 8 }));
    }

    void theMaskShowsOverTheOpenPopUp_data()
    {
        QTest::addColumn<QByteArray>("style"); // empty: unset
        QTest::addColumn<bool>("shown");
        QTest::newRow("tinted") << QByteArray("background-color:rgba(129,116,38,0.2);") << true;
        // A style with alpha 0 would paint nothing, and the mask is then not shown at all, the
        // same as with no style.
        QTest::newRow("alpha 0") << QByteArray("background-color:rgba(129,116,38,0);") << false;
        QTest::newRow("unset") << QByteArray() << false;
    }
    void theMaskShowsOverTheOpenPopUp()
    {
        QFETCH(QByteArray, style);
        QFETCH(bool, shown);
        if (!style.isEmpty())
            qputenv("GLOABLE_MASK_STYLE", style);
        // m_widget was built in init(), before the variable was set, so the test needs a widget
        // made after it.
        LessonListWidget widget(&m_settings, m_school->client.get(), &m_lessons);
        const ScriptedReply reply = rows({ row(1, 1), row(2, 2) });
        m_school->server.route(kNavigation, [reply](const RecordedRequest &) { return reply; });
        auto *popup = widget.findChild<LessonListView *>();
        QSignalSpy changed(popup, &LessonListView::changed);
        widget.show();
        widget.setClass(kClassId, 1, "Lesson 1", false);
        QVERIFY(changed.wait(kWaitMs));
        widget.findChild<QCheckBox *>("dropdown")->setChecked(true);
        QTRY_VERIFY(popup->isVisible());
        // The mask frame carries the same object name as the environment variable.
        auto *mask = popup->findChild<QFrame *>("GLOABLE_MASK_STYLE");
        QCOMPARE(mask->isVisible(), shown);
        // The mask leaves out 15 pixels at the left, right and bottom, but none at the top: over a
        // pop-up of 400 × 100 it is 370 × 85, starting at x = 15.
        if (shown)
            QCOMPARE(mask->geometry(), QRect(15, 0, popup->width() - 30, popup->height() - 15));
    }

    void aLongTitleIsCutToTheDropDown()
    {
        // Has to match the font of the drop-down, since the expected text is cut with these
        // metrics.
        QFont font("PingFang SC");
        font.setPixelSize(14);
        const QFontMetrics metrics(font);
        QString title = "Lesson";
        // Words are added until the title is at least 300 pixels wide, twice the 150 that the text
        // gets in a drop-down 200 wide, so it is cut whatever font is installed.
        while (metrics.horizontalAdvance(title) < 300)
            title += " lesson";
        dropdown()->setMaximumWidth(200);
        m_widget->setClass(kClassId, 1, title, true);
        QCOMPARE(dropdown()->text(), metrics.elidedText(title, Qt::ElideRight, 150));
        QCOMPARE(dropdown()->toolTip(), title);
        // Once there is room the full title must come back, so the drop-down has to keep it apart
        // from the cut text. The layout resizes it in the event loop, hence the retrying check.
        dropdown()->setMaximumWidth(QWIDGETSIZE_MAX);
        QTRY_COMPARE(dropdown()->text(), title);
    }

    void lessonsAreReadByTheirKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("lesson"); // ids, sequence, kind, states, unit, names
        QTest::newRow("all keys") << QByteArray(
            "{\"classId\":1,\"className\":\"C\",\"lessonId\":2,\"lessonName\":\"L\","
            "\"lessonSequence\":3,\"lessonType\":4,\"studyStat\":2,\"lockStat\":1,"
            "\"publishStat\":1,\"unitId\":7,\"unitName\":\"U\"}")
                                  << "1 2 3 4 2 1 1 7 C L U";
        // Ids and the sequence number default to -1 and the other numbers to 0. Three empty names
        // joined by spaces leave the three spaces at the end.
        QTest::newRow("none") << QByteArray("{}") << "-1 -1 -1 0 0 0 0 0   ";
        // A value of the wrong kind counts as missing: a number as text, a fraction, a number for
        // a name, or 1e10, which does not fit an int.
        QTest::newRow("digits as text, fractions, names as numbers")
            << QByteArray("{\"classId\":\"1\",\"lessonId\":2.5,\"lessonName\":5,\"unitId\":1e10}")
            << "-1 -1 -1 0 0 0 0 0   ";
        const QByteArray longName(1000000, 'W');
        // Each name is cut to its first 1024 characters on its own, so one long name does not
        // shorten the others.
        const QString kept(1024, 'W');
        QTest::newRow("names far too long")
            << "{\"className\":\"" + longName + "\",\"lessonName\":\"" + longName
                + "\",\"unitName\":\"" + longName + "\"}"
            << "-1 -1 -1 0 0 0 0 0 " + kept + ' ' + kept + ' ' + kept;
    }
    void lessonsAreReadByTheirKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, lesson);
        const auto info = LessonDisplayInfo::fromJson(QJsonDocument::fromJson(json).object());
        const QStringList fields { QString::number(info.classId),
                                   QString::number(info.lessonId),
                                   QString::number(info.lessonSequence),
                                   QString::number(info.lessonType),
                                   QString::number(info.studyStat),
                                   QString::number(info.lockStat),
                                   QString::number(info.publishStat),
                                   QString::number(info.unitId),
                                   info.className,
                                   info.lessonName,
                                   info.unitName };
        QCOMPARE(fields.join(' '), lesson);
    }

    void listGivesUnitsAndTheirLessons()
    {
        LessonList list;
        QVERIFY(list.units().isEmpty());
        // Lessons 1 and 3 share unit 7 with a lesson of unit 8 between them, so lessons(7) has to
        // pick them out and units() must list 7 once.
        for (const auto &[id, unit] : { std::pair { 1, 7 }, { 2, 8 }, { 3, 7 } }) {
            LessonDisplayInfo lesson;
            lesson.lessonId = id;
            lesson.unitId = unit;
            list.append(lesson);
        }
        QCOMPARE(list.units(), (QSet<int> { 7, 8 }));
        QList<int> ids;
        for (const LessonDisplayInfo &lesson : list.lessons(7))
            ids.append(lesson.lessonId);
        QCOMPARE(ids, (QList<int> { 1, 3 }));
        // A unit that no lesson has gives an empty list.
        QVERIFY(list.lessons(9).isEmpty());
    }

private:
    // Looked up on each call, since init() replaces the widget and a stored pointer would dangle.
    LessonListView *view() const { return m_widget->findChild<LessonListView *>(); }
    QListWidget *list() const { return view()->findChild<QListWidget *>("list"); }
    QCheckBox *dropdown() const { return m_widget->findChild<QCheckBox *>("dropdown"); }
    // Asks the row widgets themselves, not the list's current row, so a row that wrongly stayed
    // selected would show up as a second id.
    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (auto *item : view()->findChildren<LessonListItemWidget *>()) {
            if (item->isSelected())
                ids.append(item->lesson().lessonId);
        }
        return ids;
    }
    // Expects the drop-down to be unchecked and enabled: the click toggles it, and a second call
    // in a row would uncheck it.
    void openPopup()
    {
        QTest::mouseClick(dropdown(), Qt::LeftButton);
        QVERIFY(dropdown()->isChecked());
        QTRY_VERIFY(view()->isVisible());
        // clickRow() sends its click to the pop-up's own window, which must be on screen by then.
        QVERIFY(QTest::qWaitForWindowExposed(view()));
    }
    void clickRow(int index)
    {
        // The row's centre is mapped to the view and the click goes to the window, so Qt itself
        // finds the widget under it and a disabled row is treated as for a real click. The row
        // must be in the visible part, as nothing scrolls here.
        QWidget *row = list()->itemWidget(list()->item(index));
        QTest::mouseClick(view()->windowHandle(), Qt::LeftButton, {},
                          row->mapTo(view(), row->rect().center()));
    }

    std::unique_ptr<LessonFixture> m_school;
    UserSettings m_settings;
    LessonList m_lessons;
    // Declared last and so destroyed first: it points to the settings, the lessons and the client
    // above.
    std::unique_ptr<LessonListWidget> m_widget;
};

QTEST_MAIN(LessonListTest)
#include "tst_lessonlist.moc"

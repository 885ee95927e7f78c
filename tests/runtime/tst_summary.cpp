/*
 * Checks how the summary control fills its learned and unlearned groups, which of the elements it
 * shows and where it places them. A small lesson with one summary page is loaded from XML; one
 * test then calls dispose() with an outcome and compares visible ids and positions in the matching
 * group, the other looks at the elements and click triggers that exist without that call. The
 * accuracy elements, 8001 and 8002, depend on both the author's visibility setting and the state
 * of the widgets.
 */
#include "coursewarefixture.h"

#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/summarycontrolelement.h"

#include "model/element.h"
#include "model/elementgroup.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtext.h"
#include "model/propertylayout.h"
#include "model/trigger.h"
#include "model/triggeraction.h"
#include "model/triggercase.h"
#include "model/triggercondition.h"
#include "model/triggerlist.h"

#include <QTest>

using namespace kivqplayer;

namespace {

// The summary page of the lesson fixture, with the accuracy visible unless hidden.
QString summaryXml(bool accuracyVisible)
{
    // The visible attribute of the text in the first group is the author's switch for the
    // accuracy. The image in the second group stands for an ordinary child that has to give way to
    // the built elements.
    return coursewareXml(onePageStory(layerWith(
        QStringLiteral("<summaryControl id=\"301\"><style/>"
                       "<group id=\"1\"><style/><elements><text id=\"1515049930\" visible=\"%1\">"
                       "<style/></text></elements></group>"
                       "<group id=\"2\"><style/><elements><image id=\"305\"><style/></image>"
                       "</elements></group></summaryControl>")
            .arg(accuracyVisible ? "true" : "false"))));
}

// Keeps child order, so comparing the result checks the order of the elements in the group as well
// as their visibility.
QList<int> visibleIds(const kiv::ElementGroup *group)
{
    QList<int> ids;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        if (group->GetChildAt(i)->visible)
            ids << group->GetChildAt(i)->id;
    }
    return ids;
}

} // namespace

// Test data columns and QFETCH work through the metatype system, which has to know this list type.
Q_DECLARE_METATYPE(QList<int>)

class SummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<bool>("learned");
        QTest::addColumn<bool>("accuracyVisible");
        QTest::addColumn<bool>("widgetsDone");
        QTest::addColumn<QList<int>>("visible");
        // id, x, y of every element placed.
        QTest::addColumn<QList<int>>("places");
        QTest::newRow("learned, accuracy shown")
            << true << true << true << QList<int> { 8000, 8001, 8002, 8005, 8004, 8003 }
            << QList<int> { 8000, 447, 146, 8001, 412, 435, 8002, 595, 435,
                            8005, 686, 435, 8004, 556, 508, 8003, 582, 514 };
        // Without 8001 and 8002, element 8005 has its row to itself and moves from x 686 to 549.
        // The elements checked in both rows sit 33 lower than above.
        QTest::newRow("learned, widgets unfinished")
            << true << true << false << QList<int> { 8000, 8005, 8004, 8003 }
            << QList<int> { 8000, 447, 179, 8005, 549, 468, 8004, 556, 541, 8003, 582, 547 };
        QTest::newRow("learned, accuracy hidden by the author")
            << true << false << true << QList<int> { 8000, 8005, 8004, 8003 }
            << QList<int> { 8005, 549, 468 };
        QTest::newRow("not learned, accuracy hidden")
            << false << true << false << QList<int> { 8000, 8006, 8008, 8007 }
            << QList<int> { 8000, 415, 142, 8006, 343, 439, 8008, 556, 512, 8007, 582, 518 };
        // For the unlearned group the accuracy takes a row of its own, 57 below 8006. The block
        // stays centred while it grows: what is above the new row moves up by 28 (142 to 114),
        // what is below moves down by 29 (512 to 541).
        QTest::newRow("not learned, accuracy shown")
            << false << true << true << QList<int> { 8000, 8006, 8001, 8002, 8008, 8007 }
            << QList<int> { 8000, 415, 114, 8006, 343, 411, 8001, 508, 468,
                            8002, 691, 468, 8008, 556, 541, 8007, 582, 547 };
    }

    void layout()
    {
        QFETCH(bool, learned);
        QFETCH(bool, accuracyVisible);
        QFETCH(bool, widgetsDone);
        QFETCH(QList<int>, visible);
        QFETCH(QList<int>, places);
        LoadedCourseware lesson(summaryXml(accuracyVisible));
        Page *page = lesson.courseware.pageById(1);
        auto *summary = static_cast<SummaryControlElement *>(page->summaryControlElement());
        QVERIFY(summary);
        // Visibility and positions are settled by this call, so it has to come before the group is
        // read.
        summary->dispose(learned, widgetsDone);
        const auto *core = static_cast<const kiv::ElementSummaryControl *>(summary->coreElement);
        const kiv::ElementGroup *group
            = learned ? core->GetLearnedGroup() : core->GetUnlearnedGroup();
        QCOMPARE(visibleIds(group), visible);
        // Three numbers at a time: id, x and y. A row may list fewer elements than are visible.
        for (int i = 0; i + 2 < places.size(); i += 3) {
            const kiv::Element *element = group->GetChildById(places[i]);
            // Lookup by id may return a hidden child when an id occurs twice, so a visible child
            // with that id takes precedence.
            for (int j = 0; j < group->GetChildCount(); ++j) {
                if (group->GetChildAt(j)->id == places[i] && group->GetChildAt(j)->visible)
                    element = group->GetChildAt(j);
            }
            QVERIFY(element);
            QCOMPARE(element->GetLayout()->x, places[i + 1]);
            QCOMPARE(element->GetLayout()->y, places[i + 2]);
        }
    }

    void builtElements()
    {
        LoadedCourseware lesson(summaryXml(true));
        Page *page = lesson.courseware.pageById(1);
        Element *summary = page->summaryControlElement();
        const auto *core = static_cast<const kiv::ElementSummaryControl *>(summary->coreElement);
        // The author's children stay, hidden.
        QVERIFY(!core->GetUnlearnedGroup()->GetChildById(305)->visible);
        // Index 2, because the author's image is still in the group and 8000 comes before this
        // text.
        const auto *line
            = dynamic_cast<const kiv::ElementText *>(core->GetUnlearnedGroup()->GetChildAt(2));
        QVERIFY(line);
        QCOMPARE(line->id, 8006);
        // The content is markup, so the angle brackets of the face have to appear as entities.
        QVERIFY(QString::fromStdString(line->content)
                    .contains(QString::fromUtf8(
                        "不能偷懒哦&lt;(－︿－)&gt;  认真学，才最快~  继续加油吧!")));
        QCOMPARE(line->content, line->playerContent);
        QCOMPARE(line->GetLayout()->width, 594);
        // Buttons and labels restudy on a click and are found through the control.
        for (int id : { 8004, 8003, 8008, 8007 }) {
            // Ids from both groups are found on the same page, so both sets exist whatever the
            // outcome will be.
            Element *element = page->elementById(id, true);
            QVERIFY2(element, qPrintable(QString::number(id)));
            QVERIFY(element->clickable);
            const kiv::Trigger *trigger = element->coreElement->GetTriggerList().GetAt(0);
            QCOMPARE(trigger->GetEventCondition()->GetEventType(),
                     int(kiv::TriggerCondition::Click));
            // The trigger listens for a click on the element that carries it.
            QCOMPARE(trigger->GetEventCondition()->GetTargetId(), id);
            QCOMPARE(trigger->GetCaseAt(0)->name, std::string("case1"));
            QCOMPARE(int(trigger->GetCaseAt(0)->GetActionAt(0)->GetType()), 18);
        }
        QCOMPARE(summary->children.size(), 4);
        // Discarding resets the page's state but must not remove the built children or add them a
        // second time.
        summary->discard();
        QCOMPARE(summary->children.size(), 4);
    }
};

QTEST_GUILESS_MAIN(SummaryTest)
#include "tst_summary.moc"

/*
 * Checks how runtime elements report changes and reset themselves. Before every test the fixture
 * lesson is loaded afresh and a spy is attached to the page's elementChanged signal, whose
 * arguments are the element, a change code and the cause. Tests then call setters, often through a
 * table of operation names, and compare the codes collected for one element with the expected
 * list. Further tests look at the state left behind: exclusive radio buttons, restored text,
 * rewritten triggers and widget scores.
 */
#include "coursewarefixture.h"

#include "runtime/checkboxelement.h"
#include "runtime/dynamicpanelelement.h"
#include "runtime/element.h"
#include "runtime/elementstate.h"
#include "runtime/inputtextelement.h"
#include "runtime/oralcontrolelement.h"
#include "runtime/page.h"
#include "runtime/radiobuttonelement.h"
#include "runtime/textelement.h"
#include "runtime/widgetelement.h"

#include "model/element.h"
#include "model/trigger.h"
#include "model/triggercondition.h"
#include "model/triggerlist.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivqplayer;

Q_DECLARE_METATYPE(QList<int>)

// One change code per changing setter, none for an unchanged value, and the codes of each
// kind's discard; the lesson fixture's first page holds one element of every kind.
class ElementsTest : public QObject
{
    Q_OBJECT

private slots:
    // The spy stores signal arguments as QVariant, so the element pointer type has to be
    // registered before the first spy is created.
    void initTestCase() { qRegisterMetaType<kivqplayer::Element *>(); }

    // Qt Test calls this before each test function and each data row, so a row never sees the
    // changes of an earlier one. The order matters: the page belongs to the new lesson, and the
    // spy needs that page. Since the spy comes last, changes made while loading are not counted.
    void init()
    {
        m_lesson.reset(new LoadedCourseware(fixtureText("lesson.xml")));
        m_page = m_lesson->courseware.pageById(1001);
        QVERIFY(m_page);
        m_spy.reset(new QSignalSpy(m_page, &Page::elementChanged));
    }

    // The lists are compared in order. Setting the state "disabled" must therefore report the
    // enabled change, 8, before the state change, 3. Element 120 has no states, so disabling it
    // gives 8 alone. Plain text and HTML share code 1, while an assignment has its own code, 2. A
    // state the element doesn't know gives no code.
    void setterSendsOneCode_data()
    {
        QTest::addColumn<int>("elementId");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("visible") << 109 << "hide" << QList<int> { 0 };
        QTest::newRow("clickable") << 109 << "click" << QList<int> { 5 };
        QTest::newRow("draggable") << 109 << "drag" << QList<int> { 6 };
        QTest::newRow("accepts drops") << 109 << "drop" << QList<int> { 7 };
        QTest::newRow("state") << 109 << "hover" << QList<int> { 3 };
        QTest::newRow("disabled state") << 109 << "disabled" << QList<int> { 8, 3 };
        QTest::newRow("unknown state") << 109 << "unknown" << QList<int> {};
        QTest::newRow("disable without a state") << 120 << "disable" << QList<int> { 8 };
        QTest::newRow("text") << 101 << "text" << QList<int> { 1 };
        QTest::newRow("text assignment") << 101 << "assign" << QList<int> { 2 };
        QTest::newRow("html") << 101 << "html" << QList<int> { 1 };
        QTest::newRow("input text") << 107 << "type" << QList<int> { 1 };
        QTest::newRow("check box") << 106 << "check" << QList<int> { 4 };
        QTest::newRow("panel") << 110 << "panel" << QList<int> { 10 };
        QTest::newRow("speaking result") << 111 << "result" << QList<int> { 9 };
    }

    void setterSendsOneCode()
    {
        QFETCH(int, elementId);
        QFETCH(QString, operation);
        QFETCH(QList<int>, codes);
        Element *element = m_page->elementById(elementId, true);
        QVERIFY(element);
        apply(element, operation);
        QCOMPARE(codesOf(elementId), codes);
        // The cause handed to the setter must come out unchanged in every signal, including the
        // second one of a setter that sends two.
        for (const QList<QVariant> &signal : *m_spy)
            QCOMPARE(signal.at(2).value<void *>(), trigger());
        m_spy->clear();
        // The value is already set, so repeating the call has to stay silent for the whole page,
        // not just for this element.
        apply(element, operation);
        QCOMPARE(m_spy->count(), 0);
    }

    // Follows the current state and the last recordable state apart from each other. Entering
    // "hover" changes the current state but leaves "normal" as the recordable one. An unknown name
    // does the reverse: the current state stays "hover", while the name is still stored as
    // recordable.
    void stateRules()
    {
        Element *image = m_page->elementById(109, false);
        image->setCurrentState("hover", nullptr);
        QCOMPARE(image->currentState, QString("hover"));
        QCOMPARE(image->lastRecordableState, QString("normal"));
        // This element has no states, so enabling and disabling must work through the flag alone
        // and leave the state name empty.
        Element *plain = m_page->elementById(120, false);
        plain->setCurrentEnabled(false, nullptr);
        QVERIFY(!plain->currentEnabled);
        QCOMPARE(plain->currentState, QString());
        plain->setCurrentEnabled(true, nullptr);
        QVERIFY(plain->currentEnabled);
        QCOMPARE(plain->currentState, QString());
        // Without a "disabled" state it stays "normal" while disabled, and is enabled again.
        Element *normalOnly = m_page->elementById(121, false);
        normalOnly->setCurrentEnabled(false, nullptr);
        QCOMPARE(normalOnly->currentState, QString("normal"));
        QVERIFY(!normalOnly->currentEnabled);
        m_spy->clear();
        normalOnly->setCurrentEnabled(true, nullptr);
        QVERIFY(normalOnly->currentEnabled);
        // The state stayed "normal" throughout, so enabling again reports only the enabled change
        // and no state code 3.
        QCOMPARE(codesOf(121), QList<int> { 8 });
        image->setCurrentState("unknown", nullptr);
        QCOMPARE(image->currentState, QString("hover"));
        QCOMPARE(image->lastRecordableState, QString("unknown"));
    }

    // Checking button 102 must uncheck 104 in the same group and leave 105 in another group
    // checked. The order is fixed: the button that was set reports first with the caller's cause,
    // then its neighbour with a null cause, as that change is only a consequence.
    void radioExclusivity()
    {
        auto *radio = static_cast<RadioButtonElement *>(m_page->elementById(102, false));
        auto *inGroup = static_cast<RadioButtonElement *>(m_page->elementById(104, true));
        auto *otherGroup = static_cast<RadioButtonElement *>(m_page->elementById(105, true));
        radio->setCurrentChecked(true, trigger());
        QCOMPARE(m_spy->count(), 2);
        QCOMPARE(m_spy->at(0).at(0).value<Element *>(), radio);
        QCOMPARE(m_spy->at(0).at(2).value<void *>(), trigger());
        QCOMPARE(m_spy->at(1).at(0).value<Element *>(), inGroup);
        QCOMPARE(m_spy->at(1).at(2).value<void *>(), nullptr);
        QVERIFY(!inGroup->isCurrentChecked());
        QVERIFY(otherGroup->isCurrentChecked());
        m_spy->clear();
        // Unchecking does not hand the check to a neighbour, so a group may end up with no button
        // checked.
        radio->setCurrentChecked(false, nullptr);
        QCOMPARE(m_spy->count(), 1);
        QVERIFY(!inGroup->isCurrentChecked());
    }

    // The codes belong to discard alone, not to the operation before it. Text reports 1 after an
    // HTML change but nothing after an assignment, although the assignment itself had sent 2.
    // Visibility comes back without a code, and so does a panel element that has no panels.
    void discardCodes_data()
    {
        QTest::addColumn<int>("elementId");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("text after html") << 101 << "html" << QList<int> { 1 };
        QTest::newRow("text after assignment") << 101 << "assign" << QList<int> {};
        QTest::newRow("input text") << 107 << "type" << QList<int> { 1 };
        QTest::newRow("check box") << 106 << "check" << QList<int> { 4 };
        QTest::newRow("radio button") << 102 << "check" << QList<int> { 4 };
        QTest::newRow("panel") << 110 << "panel" << QList<int> { 10 };
        QTest::newRow("speaking result") << 111 << "result" << QList<int> { 9 };
        QTest::newRow("plain element") << 109 << "hide" << QList<int> {};
        QTest::newRow("panel without panels") << 112 << "hide" << QList<int> {};
    }

    void discardCodes()
    {
        QFETCH(int, elementId);
        QFETCH(QString, operation);
        QFETCH(QList<int>, codes);
        Element *element = m_page->elementById(elementId, true);
        apply(element, operation);
        // Drops the signals of the operation, so that only those of discard are compared.
        m_spy->clear();
        element->discard();
        QCOMPARE(codesOf(elementId), codes);
        // A discard is not caused by a trigger, so its signals carry null.
        for (const QList<QVariant> &signal : *m_spy)
            QCOMPARE(signal.at(2).value<void *>(), nullptr);
        // Holds for every row, but only the "hide" rows made the element invisible first.
        QVERIFY(element->currentVisible);
    }

    void textDiscardRestoresTheDocument()
    {
        auto *text = static_cast<TextElement *>(m_page->elementById(101, false));
        // Taken before any change, because discard has to bring back exactly this document.
        const QString html = text->currentHtml();
        text->setTextAssignment("42", nullptr);
        text->setAssignmentHtml("<b>42</b>");
        // The recorded effect ids are part of what discard must clear, along with the assignment
        // and its HTML.
        text->recordedFillEffectIds << 7;
        text->discard();
        QCOMPARE(text->currentText(), html);
        QVERIFY(text->assignmentHtml().isEmpty());
        QVERIFY(text->recordedFillEffectIds.isEmpty());
    }

    // No setter is called here, so everything checked results from loading the lesson. A panel
    // element starts with its current and recorded panel both at "intro", and one without panels
    // has an empty name.
    void buildingRewritesTriggers()
    {
        // The speaking control's click trigger waits for the start of a recording instead.
        const kiv::Element *oral = m_page->elementById(111, false)->coreElement;
        QCOMPARE(oral->GetTriggerList().GetAt(0)->GetEventCondition()->GetEventType(),
                 int(kiv::TriggerCondition::RecordingStarts));
        auto *panel = static_cast<DynamicPanelElement *>(m_page->elementById(110, false));
        QCOMPARE(panel->currentPanel(), QString("intro"));
        QCOMPARE(panel->recordedPanel, QString("intro"));
        auto *empty = static_cast<DynamicPanelElement *>(m_page->elementById(112, false));
        QVERIFY(empty->currentPanel().isEmpty());
        // State elements carry their state's id.
        QVERIFY(m_page->elementById(109, false)->stateRecords.at(0)->elements.at(0)->inState());
    }

    // A result that differs from the current one only in its content counts as unchanged. It is
    // dropped whole: no signal is sent and the stored content stays empty.
    void speakingResultIgnoresContentAlone()
    {
        auto *oral = static_cast<OralControlElement *>(m_page->elementById(111, false));
        OralResult result;
        result.score = 80;
        oral->setCurrentResult(result, nullptr);
        m_spy->clear();
        result.content = "<p>well read</p>";
        oral->setCurrentResult(result, nullptr);
        QCOMPARE(m_spy->count(), 0);
        QVERIFY(oral->currentResult().content.isEmpty());
    }

    // Each row starts from the score {4, 3, 3, false} and finishes with {5, 2, 1, true}. Total and
    // correct are always taken over as 5 and 2. Once the summary page was reached, fcorrect and
    // done keep their old values, 3 and false, unless the widget had been skipped; then the new 1
    // and true count after all.
    void widgetDone_data()
    {
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<bool>("arrived");
        QTest::addColumn<int>("fcorrect");
        QTest::addColumn<bool>("scoreDone");
        QTest::newRow("before the summary page") << false << false << 1 << true;
        QTest::newRow("after the summary page") << false << true << 3 << false;
        QTest::newRow("skipped, after the summary page") << true << true << 1 << true;
    }

    void widgetDone()
    {
        QFETCH(bool, skipped);
        QFETCH(bool, arrived);
        QFETCH(int, fcorrect);
        QFETCH(bool, scoreDone);
        auto *widget = static_cast<WidgetElement *>(m_page->elementById(108, false));
        // The unfinished widget keeps the page from being skipped; done() must lift that, as
        // checked further down.
        QVERIFY(m_page->currentProhibitSkip());
        widget->score = WidgetScore { 4, 3, 3, false };
        widget->skipped = skipped;
        // Has to be set before done(), which decides by it whether the earlier fcorrect and done
        // survive.
        m_lesson->records.setArrivedSummaryPage(arrived);
        widget->done(WidgetScore { 5, 2, 1, true });
        QCOMPARE(widget->score.total, 5);
        QCOMPARE(widget->score.correct, 2);
        QCOMPARE(widget->score.fcorrect, fcorrect);
        QCOMPARE(widget->score.done, scoreDone);
        QVERIFY(widget->isDone);
        QVERIFY(!widget->skipped);
        QVERIFY(!m_page->currentProhibitSkip());
        // The score must also reach the courseware's own lookup and mark the widget records as
        // modified, not just change the element.
        QCOMPARE(m_lesson->courseware.widgetScore(1001, 0, 108).fcorrect, fcorrect);
        QVERIFY(m_lesson->records.widgetRecords().isModified());
        // Discard takes back the finished flag and the correct count but keeps the total of 5.
        widget->discard();
        QVERIFY(!widget->isDone);
        QCOMPARE(widget->score.correct, 0);
        QCOMPARE(widget->score.total, 5);
    }

private:
    // Gives a non-null address that the tests can recognise in a signal and tell apart from the
    // null of a consequential change.
    void *trigger() { return &m_marker; }

    // Returns the codes in the order they were sent and leaves out other elements, since one call
    // may change several, as with radio buttons.
    QList<int> codesOf(int elementId) const
    {
        QList<int> codes;
        for (const QList<QVariant> &signal : *m_spy) {
            if (signal.at(0).value<Element *>()->id() == elementId)
                codes << signal.at(1).toInt();
        }
        return codes;
    }

    // Turns an operation name from the data tables into one setter call with trigger() as its
    // cause. The casts are unchecked, so a row must pair the operation with an element of the
    // fitting kind. Only "check" looks at the type: a check box is handled first, and everything
    // else is taken for a radio button. An unknown name fails the test.
    void apply(Element *element, const QString &operation)
    {
        void *cause = trigger();
        if (operation == "hide")
            element->setCurrentVisible(false, cause);
        else if (operation == "click")
            element->setCanClick(true, cause);
        else if (operation == "drag")
            element->setCurrentDragEnabled(true, cause);
        else if (operation == "drop")
            element->setCurrentAcceptDrops(true, cause);
        else if (operation == "hover" || operation == "disabled" || operation == "unknown")
            element->setCurrentState(operation, cause);
        else if (operation == "disable")
            element->setCurrentEnabled(false, cause);
        else if (operation == "text")
            static_cast<TextElement *>(element)->setCurrentText("plain", cause);
        else if (operation == "assign")
            static_cast<TextElement *>(element)->setTextAssignment("42", cause);
        else if (operation == "html")
            static_cast<TextElement *>(element)->setCurrentHtml("<p>Bye</p>", cause);
        else if (operation == "type")
            static_cast<InputTextElement *>(element)->setCurrentText("typed", cause);
        else if (operation == "check" && element->type() == "checkBox")
            static_cast<CheckBoxElement *>(element)->setCurrentChecked(true, cause);
        else if (operation == "check")
            static_cast<RadioButtonElement *>(element)->setCurrentChecked(true, cause);
        else if (operation == "panel")
            static_cast<DynamicPanelElement *>(element)->setCurrentPanel("more", cause);
        else if (operation == "result")
            static_cast<OralControlElement *>(element)->setCurrentResult(
                OralResult { 90, 80, 70, 60, {}, "a.mp3" }, cause);
        else
            QFAIL(qPrintable("unknown operation " + operation));
    }

    // Members are destroyed in reverse order, so the spy goes before the lesson that owns the page
    // it watches.
    std::unique_ptr<LoadedCourseware> m_lesson;
    // Borrowed from the current lesson and invalid once that is replaced, which is why init()
    // fetches it again.
    Page *m_page = nullptr;
    std::unique_ptr<QSignalSpy> m_spy;
    // Only its address matters; the tests never read the value.
    int m_marker = 0;
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ElementsTest)
#include "tst_elements.moc"

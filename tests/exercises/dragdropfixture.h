/*
 * Writes a drag and drop exercise as courseware XML, plays it in a shown PageView and drives it
 * with mouse events. The free functions make the XML of elements and questions, and DragDropStage
 * joins them into one page. Its drag and click calls send input to the view's viewport, then wait
 * for the matching eventTriggered signal. After that a test reads the outcome from the exercise's
 * inputs, or from layer 2, which the questions' submit triggers show.
 */
#pragma once

#include "../stage/stagefixture.h"
#include "../stage/viewdrag.h"

#include "exercises/dragdropexercisecomponent.h"
#include "exercises/exerciseitems.h"

#include "runtime/dragdropexercise.h"
#include "stage/event.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"

#include <QMouseEvent>
#include <QtTest>

// An element that can show the states the exercise names.
inline QString stateful(int id, const QRect &rect, const QString &states)
{
    QString records;
    // State ids follow from the element's id: element 11 with four states gets 111 to 114, and
    // their shapes get 1110 to 1140. Up to ten states stay clear of the next element, whose states
    // start at 121.
    int stateId = id * 10;
    for (const QString &name : states.split(',')) {
        // A state shows what it holds only: each holds a shape over the whole element.
        ++stateId;
        // The shape starts at (0, 0) and takes only its size from the rectangle; the element's own
        // style below holds the position. Names are split at commas without trimming, so a space
        // after a comma would become part of the name.
        records += QStringLiteral("<state id=\"%1\" name=\"%2\"><elements><rectHint id=\"%3\">"
                                  "<style x=\"0\" y=\"0\" width=\"%4\" height=\"%5\" "
                                  "alpha=\"100\"/><shapeStyle lineType=\"0\" "
                                  "color=\"#ff2f6fde\" fillColor=\"#ff2f6fde\" "
                                  "thickness=\"1\"/></rectHint></elements></state>")
                       .arg(stateId)
                       .arg(name)
                       .arg(stateId * 10)
                       .arg(rect.width())
                       .arg(rect.height());
    }
    // The default state is "normal", so the list of states has to include that name.
    return QStringLiteral("<image id=\"%1\" res=\"pic\" defaultStateName=\"normal\"><style "
                          "alpha=\"100\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/><states>%6"
                          "</states></image>")
        .arg(id)
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(records);
}

// A question on a target; its submit trigger, when it has one, shows layer 2.
inline QString question(int target, const QString &correctSets, const QString &layout = QString(),
                        bool withTrigger = true)
{
    // Semicolons part the alternative answers and commas the inputs within one: "11,12;13" accepts
    // either 11 with 12, or 13 alone. Empty pieces are skipped, so an empty string gives no
    // correct set at all.
    QString sets;
    for (const QString &set : correctSets.split(';', Qt::SkipEmptyParts))
        sets += QStringLiteral("<correctInputs><elements ids=\"%1\"/></correctInputs>").arg(set);
    // The trigger's id is 7000 plus the target, 7021 for target 21, which keeps it apart from the
    // element ids. The onSubmit attribute below must use the same sum, and is 0 without a trigger.
    const QString trigger = withTrigger
        ? QStringLiteral("<triggers><trigger id=\"%1\"><submitCondition/><cases><case "
                         "name=\"c\"><actions><showLayerAction delayTime=\"0\" targetId=\"2\" "
                         "hideOther=\"false\"/></actions></case></cases></trigger></triggers>")
              .arg(7000 + target)
        : QString();
    // The target's id serves as the question's id too, so a target can have only one question on
    // the page.
    return QStringLiteral("<question id=\"%1\" onSubmit=\"%2\" %3><inputTarget id=\"%1\"/>"
                          "<candidateCorrectInputs>%4</candidateCorrectInputs>%5</question>")
        .arg(target)
        .arg(withTrigger ? 7000 + target : 0)
        .arg(layout, sets, trigger);
}

// Inputs 11, 12 and 13 down the left, targets 21 and 22 on the right, buttons 31 (submit),
// 32 (reset) and 33 (redo) below, and layer 2 hidden; the exercise's own attributes and
// questions as given. The page plays in a real page view with the controller the exercises
// register.
struct DragDropStage
{
    // The buttons are plain images in the XML, so the attributes must name 31, 32 and 33 for their
    // roles in the exercise. The questions are strings made by question(), joined.
    DragDropStage(const QString &attributes, const QString &questions)
        : lesson(coursewareXml(
            stageResources()
            + onePageStory(
                QStringLiteral("<slideLayers><slideLayer id=\"1\" isBaseLayer=\"true\" "
                               "visible=\"true\"><elements>%1</elements><dragDropExercise "
                               "id=\"5\" %2><candidateInputs><elements ids=\"11,12,13\"/>"
                               "</candidateInputs><questions>%3</questions></dragDropExercise>"
                               "</slideLayer><slideLayer id=\"2\" index=\"1\" visible=\"false\" "
                               "penetrable=\"true\">"
                               "<elements/></slideLayer></slideLayers>")
                    .arg(elements(), attributes, questions))))
    {
        // The resource directories are set and the picture is written before setPage(), so that
        // both are in place when the view builds the items.
        lesson.courseware.setResourceRootDir(folder.path());
        lesson.courseware.setResourceTempDir(temp.path());
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        picture.save(folder.filePath(QStringLiteral("pic.png")));
        view.resize(1280, 720);
        view.show();
        view.setPage(page());
    }

    static QString elements()
    {
        // The inputs end at x 140 and the targets begin at x 400, so no input starts on a target.
        // The targets leave a gap from y 200 to 300, and a drop there or at x 250 misses both.
        const QString inputStates = QStringLiteral("normal,correct,error,drop");
        return stateful(11, QRect(20, 20, 100, 40), inputStates)
            + stateful(12, QRect(20, 100, 100, 40), inputStates)
            + stateful(13, QRect(20, 180, 120, 50), inputStates)
            + stateful(21, QRect(400, 0, 300, 200), QStringLiteral("normal,acceptDrop"))
            + stateful(22, QRect(400, 300, 300, 200), QStringLiteral("normal,acceptDrop"))
            + button(31, 20) + button(32, 120) + button(33, 220);
    }

    // Buttons without states: the editability switches them on and off.
    static QString button(int id, int x)
    {
        return QStringLiteral("<image id=\"%1\" res=\"pic\"><style alpha=\"100\" x=\"%2\" "
                              "y=\"600\" width=\"80\" height=\"40\"/></image>")
            .arg(id)
            .arg(x);
    }

    kivqplayer::Page *page() const { return lesson.courseware.storyAt(0)->pageAt(0); }
    kivqplayer::Element *element(int id) const { return page()->elementById(id, true); }
    kivqplayer::ElementItem *item(int id) const { return view.elementItemById(id); }
    kivqplayer::DragDropExercise *exercise() const { return page()->exercise(); }
    kivqplayer::DragDropExerciseComponent *controller() const
    {
        // Null when the view has no drag and drop controller, or one of another class.
        return qobject_cast<kivqplayer::DragDropExerciseComponent *>(view.dragDropController());
    }
    QPoint onView(const QPointF &scenePoint) const
    {
        // Mouse events sent to the viewport need its own coordinates, while items give theirs in
        // the scene.
        return view.graphicsView()->mapFromScene(scenePoint);
    }
    QPointF topLeft(int id) const { return item(id)->sceneRect().topLeft(); }
    QList<int> onTarget(int target) const
    {
        // The ids come in the order the exercise stores them. A target without an entry gives an
        // empty list.
        QList<int> ids;
        for (const kivqplayer::DragDropExercise::Input &input : exercise()->inputs.value(target))
            ids << input.id;
        return ids;
    }
    // Whether a question's submit trigger has run since the last forget().
    bool answered() const { return page()->layerById(2)->currentVisible(); }
    // Hides the layer again so that answered() can report the next submission. All triggers made
    // by question() show this same layer, so it tells that a question was answered, not which one.
    void forget() { view.setLayerVisible(2, false, false); }

    // Drags the element by its middle to the scene point, through the view, and waits until
    // the controller has had the drop.
    void drag(int id, const QPointF &to)
    {
        QWidget *viewport = view.graphicsView()->viewport();
        // Taken from where the item lies now, so an input that was dropped earlier is picked up
        // from its new place. The pointer ends at the given point, so aim for the item's middle
        // and not its corner.
        const QPoint from = onView(item(id)->sceneRect().center());
        const QPoint end = onView(to);
        // The spy has to exist before the drag, since a signal emitted during the mouse events
        // would otherwise be missed.
        QSignalSpy events(&view, &kivqplayer::PageView::eventTriggered);
        dragThrough(viewport, from, end);
        // A timeout marks the test as failed but returns only from this function; the calling test
        // runs on.
        QTRY_VERIFY_WITH_TIMEOUT(dropSeen(events), 2000);
    }
    void click(int id)
    {
        // A fresh spy for each click keeps earlier clicks from satisfying the wait.
        QSignalSpy events(&view, &kivqplayer::PageView::eventTriggered);
        QTest::mouseClick(view.graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          onView(item(id)->sceneRect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(seen(events, kivqplayer::Event::Click), 2000);
    }
    static bool seen(const QSignalSpy &events, int type)
    {
        // The signal's first argument carries the event. Only its type is compared, so an event
        // from another element counts as well.
        for (const QList<QVariant> &arguments : events) {
            if (arguments.at(0).value<kivqplayer::Event>().type == type)
                return true;
        }
        return false;
    }
    static bool dropSeen(const QSignalSpy &events)
    {
        return seen(events, kivqplayer::Event::DragRelease);
    }

    // Members are destroyed in reverse order, so the directories outlast the courseware that reads
    // from them.
    QTemporaryDir folder;
    QTemporaryDir temp;
    LoadedCourseware lesson;
    RecordingHost host;
    kivqplayer::ElementItemFactoryManager factory;
    // Declared last because it takes the addresses of host and factory. It is also destroyed
    // first, while they and the page it shows still exist.
    kivqplayer::PageView view { nullptr, &host, nullptr, nullptr, &factory };
};

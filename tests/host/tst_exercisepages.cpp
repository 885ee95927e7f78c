// The sample lesson's choice and drag-and-drop pages in the player, under the X server, against
// the sample school served in the test, answered through the stage view as a learner does: the
// choice takes its one answer with the right sound; the drag-and-drop exercise refuses a wrong
// word with its sound, takes the right one into its target's padding, completes its question
// and submits by its button; downloaded, and reopened offline with the service gone, the
// exercise comes back submitted from the learning records.
#include "player.h"
#include "player_p.h"
#include "playerwidget.h"
#include "samplelessonplayer.h"

#include "../stage/viewdrag.h"

#include "enginemediaplayer.h"
#include "exercises/choiceexerciseelementitem.h"
#include "exercises/choiceexercisewidget.h"
#include "exercises/textchoiceitemwidget.h"
#include "exercises/textchoicewidget.h"
#include "runtime/courseware.h"
#include "runtime/dragdropexercise.h"
#include "runtime/element.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/scriptinterpreter.h"
#include "stage/elementitem.h"
#include "stage/event.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"

#include <QCheckBox>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

using namespace kivqplayer;

namespace {

constexpr int kTaskTimeoutMs = 5000;
constexpr int kWaitMs = 4 * kTaskTimeoutMs * KIV_TEST_TIME_SCALE;
// The choice question, the one page of the third story; its first option is the right one.
constexpr int kChoiceStoryId = 3;
constexpr int kChoicePageId = 2004;
constexpr int kChoiceId = 404;
// The drag-and-drop exercise: the words "circle" (right) and "square", the circle they go on,
// the submit button and the layer the question's trigger shows.
constexpr int kDragStoryId = 2;
constexpr int kDragPageId = 2002;
constexpr int kCircleWord = 552;
constexpr int kSquareWord = 553;
constexpr int kTarget = 554;
constexpr int kSubmit = 555;
constexpr int kMatchedLayer = 52;
// The courseware's "score", which the question's trigger sets to 1.
constexpr int kScoreVariable = 901;
// The words' place on the page, and where the target's column puts them (its padding 4, 4).
const QPointF kSquareHome(60, 220);
const QPointF kOnTarget(364, 134);

} // namespace

class ExercisePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_lesson.reset(); }
    void choiceTakesOneAnswer();
    void dragDropSubmitsAndComesBackOffline();

private:
    PageView *pageView() const { return m_lesson->pageView(); }
    Page *shownPage(int pageId) const;
    void show(int storyId, int pageId, const QList<int> &elementIds);
    ElementItem *item(int elementId) const { return pageView()->elementItemById(elementId); }
    Element *element(int elementId) const
    {
        return shownPage(kDragPageId)->elementById(elementId, true);
    }
    QPoint onView(const QPointF &scenePoint) const
    {
        return pageView()->graphicsView()->mapFromScene(scenePoint);
    }
    void drag(int elementId, const QPointF &to);
    void click(int elementId);

    std::unique_ptr<SampleLessonPlayer> m_lesson;
    Player *m_player = nullptr;
};

void ExercisePagesTest::initTestCase()
{
    // The quiz beside the drag-and-drop exercise is a web page: its sandbox refuses to start as
    // root, which CI runs as; users never are.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    m_lesson = std::make_unique<SampleLessonPlayer>();
    QString error;
    QVERIFY2(m_lesson->start(kTaskTimeoutMs, {}, &error), qPrintable(error));
    m_player = m_lesson->player();
    QVERIFY(QTest::qWaitForWindowExposed(m_lesson->window()));
    QVERIFY(QFile::exists(TextChoiceWidget::feedbackSoundPath(true)));
}

Page *ExercisePagesTest::shownPage(int pageId) const
{
    Page *page = pageView()->page();
    return page && page->id() == pageId ? page : nullptr;
}

void ExercisePagesTest::show(int storyId, int pageId, const QList<int> &elementIds)
{
    m_player->gotoStory(storyId, pageId);
    QTRY_VERIFY_WITH_TIMEOUT(shownPage(pageId)
                                 && std::all_of(elementIds.begin(), elementIds.end(),
                                                [this](int id) { return item(id) != nullptr; }),
                             kWaitMs);
}

// Drags the element by its middle to the scene point through the player's stage view, and
// waits until the stage has had the drop.
void ExercisePagesTest::drag(int elementId, const QPointF &to)
{
    QSignalSpy events(pageView(), &PageView::eventTriggered);
    dragThrough(pageView()->graphicsView()->viewport(),
                onView(item(elementId)->sceneRect().center()), onView(to));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(events.begin(), events.end(),
                                         [](const QList<QVariant> &arguments) {
                                             return arguments.at(0).value<Event>().type
                                                 == Event::DragRelease;
                                         }),
                             kWaitMs);
}

void ExercisePagesTest::click(int elementId)
{
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      onView(item(elementId)->sceneRect().center()));
}

void ExercisePagesTest::choiceTakesOneAnswer()
{
    QVERIFY(m_lesson->load(false, kWaitMs));
    show(kChoiceStoryId, kChoicePageId, { kChoiceId });
    if (QTest::currentTestFailed())
        return;
    auto *choice = dynamic_cast<ChoiceExerciseElementItem *>(item(kChoiceId));
    QVERIFY(choice);
    ChoiceExerciseWidget *host = choice->choiceWidget();
    auto *view = qobject_cast<TextChoiceWidget *>(host->contentWidget());
    QVERIFY(view);
    QCOMPARE(view->items().size(), 3);

    // The learner ticks the first option's box, through the stage view.
    QSignalSpy answers(pageView()->scene(), &PageGraphicsScene::choiceItemClicked);
    QCheckBox *box = view->items().first()->checkBox();
    const QPoint inHost = box->mapTo(host, box->rect().center());
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      onView(host->graphicsProxyWidget()->mapToScene(QPointF(inHost))));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
    QCOMPARE(answers.first().first().toBool(), true);
    QVERIFY(view->isAnswered());
    for (const TextChoiceItemWidget *option : view->items()) {
        QVERIFY(!option->isEnabled());
        QCOMPARE(option->isChecked(), option == view->items().first());
    }
    QVERIFY(view->feedbackPlayer());
    QVERIFY(view->feedbackPlayer()->holdsMedium(TextChoiceWidget::feedbackSoundPath(true),
                                                QString(), QByteArray()));
    QTRY_VERIFY_WITH_TIMEOUT(
        view->feedbackPlayer()->mediaStatus() >= kiv::EngineMediaPlayer::Loaded, kWaitMs);
}

void ExercisePagesTest::dragDropSubmitsAndComesBackOffline()
{
    if (!m_player->hasOpened())
        QVERIFY(m_lesson->load(false, kWaitMs));
    const QList<int> parts { kCircleWord, kSquareWord, kTarget, kSubmit };
    show(kDragStoryId, kDragPageId, parts);
    if (QTest::currentTestFailed())
        return;
    Page *page = shownPage(kDragPageId);
    DragDropExercise *exercise = page->exercise();
    QVERIFY(exercise && !exercise->submitted);

    // "square" is not the circle's: refused, it goes home and the wrong-drop sound is made.
    const QString sound = QDir(page->courseware()->resourceTempDir()).filePath("dnd_error.mp3");
    QFile::remove(sound);
    drag(kSquareWord, item(kTarget)->sceneRect().center());
    QCOMPARE(item(kSquareWord)->sceneRect().topLeft(), kSquareHome);
    QVERIFY(exercise->inputs.value(kTarget).isEmpty());
    QVERIFY(QFile::exists(sound));

    // "circle" is: laid out in the target's column, its question complete.
    drag(kCircleWord, item(kTarget)->sceneRect().center());
    QCOMPARE(item(kCircleWord)->sceneRect().topLeft(), kOnTarget);
    QCOMPARE(exercise->inputs.value(kTarget).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(page->layerById(kMatchedLayer)->currentVisible(), kWaitMs);
    QCOMPARE(PlayerPrivate::get(m_player)->interpreter->variableValue(kScoreVariable).toInt32(), 1);
    QVERIFY(!exercise->submitted);

    // The submit button locks the exercise and marks what lies on the target.
    click(kSubmit);
    QTRY_VERIFY_WITH_TIMEOUT(exercise->submitted, kWaitMs);
    QVERIFY(!element(kCircleWord)->currentDragEnabled);
    QVERIFY(!element(kTarget)->currentAcceptDrops);
    QTRY_COMPARE_WITH_TIMEOUT(element(kCircleWord)->currentState, QStringLiteral("correct"),
                              kWaitMs);
    m_player->close();

    QString error;
    QVERIFY2(m_lesson->downloadThenGoOffline(kWaitMs, &error), qPrintable(error));

    // Offline with the service gone: the learning records bring the exercise back as it was
    // left, submitted and locked, "circle" on its target.
    m_player->notifyNetworkState(false);
    QVERIFY(m_lesson->load(true, kWaitMs));
    show(kDragStoryId, kDragPageId, parts);
    if (QTest::currentTestFailed())
        return;
    exercise = shownPage(kDragPageId)->exercise();
    QVERIFY(exercise && exercise->submitted);
    QCOMPARE(exercise->inputTarget(kCircleWord), kTarget);
    QCOMPARE(exercise->inputTarget(kSquareWord), 0);
    QCOMPARE(item(kCircleWord)->sceneRect().topLeft(), kOnTarget);
    QVERIFY(!element(kCircleWord)->currentDragEnabled);
    QVERIFY(!element(kTarget)->currentAcceptDrops);
    m_player->close();
}

QTEST_MAIN(ExercisePagesTest)
#include "tst_exercisepages.moc"

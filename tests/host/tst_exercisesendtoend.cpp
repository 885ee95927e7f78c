// The sample lesson's exercise page in the player, under the X server, against the sample
// school served in the test: the quiz of the widget store starts through the authenticated
// flow, hides its loading and its answer marks the widget done; the speaking button records,
// converts, is scored and shows it; leaving reports the widget's close once; downloaded, and
// reopened offline with the service gone, both come back from the learning records.
#include "player.h"
#include "playersettings.h"
#include "playerwidget.h"
#include "samplelessonplayer.h"

#include "exercises/oralelementitem.h"
#include "exercises/oralresultwidget.h"
#include "exercises/recorder.h"
#include "exercises/wavfilewriter.h"
#include "exercises/widgetelementitem.h"
#include "runtime/oralcontrolelement.h"
#include "runtime/page.h"
#include "runtime/widgetelement.h"
#include "stage/loadingwidget.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"

#include "base/widgetview.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QtMath>
#include <QtTest>

#include <memory>
#include <unistd.h>

using namespace kivqplayer;

namespace {

constexpr int kTaskTimeoutMs = 5000;
constexpr int kWaitMs = 4 * kTaskTimeoutMs;
// The second story's exercise page, its second: the speaking button and the quiz.
constexpr int kStoryId = 2;
constexpr int kStoryIndex = 1;
constexpr int kPageId = 2002;
constexpr int kPageIndex = 1;
constexpr int kOralId = 556;
constexpr int kWidgetId = 557;

// A second of a tone, as a microphone would have heard it.
class ToneRecorder : public Recorder
{
public:
    using Recorder::Recorder;
    bool open() override { return true; }
    bool start(const QString &wavPath) override
    {
        m_writer = std::make_unique<WavFileWriter>(wavPath, 2, 44100);
        if (!m_writer->open())
            return false;
        QByteArray pcm(44100 * 4, Qt::Uninitialized);
        auto *samples = reinterpret_cast<qint16 *>(pcm.data());
        for (int i = 0; i < 44100; ++i)
            samples[2 * i] = samples[2 * i + 1] = qint16(8000 * qSin(2 * M_PI * 440 * i / 44100.0));
        return m_writer->write(pcm) == pcm.size();
    }
    void stop() override
    {
        if (m_writer)
            m_writer->close();
    }

private:
    std::unique_ptr<WavFileWriter> m_writer;
};

int closeReports(const QSignalSpy &spy)
{
    int count = 0;
    for (const QList<QVariant> &arguments : spy)
        count += arguments.at(1).toString() == QLatin1String("widget_app_close") ? 1 : 0;
    return count;
}

} // namespace

class ExercisesEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersAndComesBackOffline();

private:
    PageView *pageView() const { return m_lesson->pageView(); }
    Page *exercisePage() const;
    void showExercisePage();
    template<typename Item> Item *item(int elementId) const;

    std::unique_ptr<SampleLessonPlayer> m_lesson;
    Player *m_player = nullptr;
};

void ExercisesEndToEndTest::initTestCase()
{
    // The web engine's sandbox refuses to start as root, which CI runs as; users never are.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    OralElementItem::setRecorderMaker([](QObject *parent) { return new ToneRecorder(parent); });
    m_lesson = std::make_unique<SampleLessonPlayer>();
    QString error;
    QVERIFY2(m_lesson->start(kTaskTimeoutMs, { { "timeouts/widgetLoadMs", kWaitMs } }, &error),
             qPrintable(error));
    m_player = m_lesson->player();
    m_player->settings()->setUserName(m_lesson->school().keys.userName);
    QVERIFY(QTest::qWaitForWindowExposed(m_lesson->window()));
}

void ExercisesEndToEndTest::cleanupTestCase()
{
    m_player = nullptr;
    m_lesson.reset();
    OralElementItem::setRecorderMaker({});
}

Page *ExercisesEndToEndTest::exercisePage() const
{
    Page *page = pageView()->page();
    return page && page->id() == kPageId ? page : nullptr;
}

template<typename Item> Item *ExercisesEndToEndTest::item(int elementId) const
{
    return dynamic_cast<Item *>(pageView()->scene()->elementItem(kPageId, elementId, true));
}

void ExercisesEndToEndTest::showExercisePage()
{
    if (!exercisePage())
        m_player->gotoStory(kStoryId, kPageId);
    QTRY_VERIFY_WITH_TIMEOUT(exercisePage() && item<WidgetElementItem>(kWidgetId)
                                 && item<OralElementItem>(kOralId),
                             kWaitMs);
}

void ExercisesEndToEndTest::answersAndComesBackOffline()
{
    QSignalSpy reports(m_player, &Player::reportRequested);
    QVERIFY(m_lesson->load(false, kWaitMs));
    showExercisePage();
    if (QTest::currentTestFailed())
        return;

    // Without primary media the story plays page by page, a millisecond each: the clock is on
    // the exercise page, and the unanswered quiz holds it there.
    QCOMPARE(m_player->currentStoryIndex(), kStoryIndex);
    QCOMPARE(m_player->currentPageIndex(), kPageIndex);
    QVERIFY(m_player->position() >= exercisePage()->startTime()
            && m_player->position() < exercisePage()->endTime());
    QVERIFY(exercisePage()->currentProhibitSkip());
    m_player->play();
    QVERIFY(!m_player->isPlaying());
    QVERIFY(!m_player->canNextPage());

    // The quiz: signed in at the store, shown, its loading hidden by the page itself.
    QPointer<WidgetElementItem> quiz = item<WidgetElementItem>(kWidgetId);
    QPointer<LoadingWidget> mask = quiz->view()->findChild<LoadingWidget *>();
    QVERIFY(mask);
    QTRY_VERIFY_WITH_TIMEOUT(!mask->isVisible(), kWaitMs);
    QVERIFY(quiz);
    QCOMPARE(quiz->errorState(), int(WidgetElementItem::NoError));
    QCOMPARE(quiz->view()->userNickName(), m_lesson->school().keys.userName);
    auto *widget = dynamic_cast<WidgetElement *>(exercisePage()->elementById(kWidgetId, true));
    QVERIFY(widget && !widget->isDone);
    quiz->view()->page()->runJavaScript("document.querySelector('button[data-right]').click()");
    QTRY_VERIFY_WITH_TIMEOUT(widget->isDone, kWaitMs);
    QVERIFY(!exercisePage()->currentProhibitSkip());
    QVERIFY(m_player->canNextPage());
    QCOMPARE(m_player->questionInfo().correct, 1);

    // The speaking button: a click starts, a click ends; scored, its panel shows the score.
    auto *oral = item<OralElementItem>(kOralId);
    const QPoint button
        = pageView()->graphicsView()->mapFromScene(oral->sceneBoundingRect().center());
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      button);
    QCOMPARE(oral->controlMode(), int(OralElementItem::Recording));
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      button);
    QTRY_VERIFY_WITH_TIMEOUT(oral->resultWidget(), kWaitMs);
    QVERIFY(oral->resultWidget()->isVisible());
    QTest::mouseClick(oral->resultWidget()->findChild<QPushButton *>("close_button"),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(oral->controlMode(), int(OralElementItem::Scored), kWaitMs);
    auto *speaking = dynamic_cast<OralControlElement *>(exercisePage()->elementById(kOralId, true));
    QVERIFY(speaking);
    QCOMPARE(speaking->currentResult().score, 90);

    // Answered, the page plays on into the summary page: the widget says it closed once, and
    // not again when the player closes.
    reports.clear();
    m_player->play();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->currentPageIndex(), kPageIndex + 1, kWaitMs);
    QCOMPARE(closeReports(reports), 1);
    m_player->close();
    QCOMPARE(closeReports(reports), 1);

    QString error;
    QVERIFY2(m_lesson->downloadThenGoOffline(kWaitMs, &error), qPrintable(error));

    // Offline with the service gone: both answers come back from the learning records.
    m_player->notifyNetworkState(false);
    QVERIFY(m_lesson->load(true, kWaitMs));
    showExercisePage();
    if (QTest::currentTestFailed())
        return;
    widget = dynamic_cast<WidgetElement *>(exercisePage()->elementById(kWidgetId, true));
    speaking = dynamic_cast<OralControlElement *>(exercisePage()->elementById(kOralId, true));
    QVERIFY(widget && speaking);
    QVERIFY(widget->isDone);
    // The page keeps its leaving state: the speaking button shows the score again.
    QCOMPARE(speaking->currentResult().score, 90);
    QCOMPARE(item<OralElementItem>(kOralId)->controlMode(), int(OralElementItem::Scored));
    QCOMPARE(item<WidgetElementItem>(kWidgetId)->errorState(), int(WidgetElementItem::Offline));
    m_player->close();
}

QTEST_MAIN(ExercisesEndToEndTest)
#include "tst_exercisesendtoend.moc"

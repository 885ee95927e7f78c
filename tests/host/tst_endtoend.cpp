// A learner's whole round through the player, its engine and store against the sample school
// served in the test, under the X server: the lesson opens online and plays ten seconds; a
// later page is answered (its radio button checked, whose trigger shows the answered layer, and
// its input typed into); the lesson closes and is downloaded; with the service gone it reopens
// offline, plays its encrypted HLS medium from the local files, and the answer is back from the
// learning records.
#include "player.h"
#include "playersettings.h"
#include "playerwidget.h"
#include "samplelessonplayer.h"
#include "videoframe.h"

#include "mediavideosurface.h"
#include "runtime/inputtextelement.h"
#include "runtime/layer.h"
#include "runtime/page.h"
#include "runtime/radiobuttonelement.h"
#include "stage/elementitem.h"
#include "stage/inputtextelementitem.h"
#include "stage/pagegraphicsscene.h"
#include "stage/pagegraphicsview.h"
#include "stage/pageview.h"
#include "stage/textedit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace kivqplayer;

namespace {

// The content service's own time-outs, short for the test; every wait below is bounded by a
// few of them.
constexpr int kTaskTimeoutMs = 5000;
constexpr int kWaitMs = 3 * kTaskTimeoutMs;
// Ten seconds of play, measured on the player's clock against the wall clock.
constexpr qint64 kPlayMs = 10000;
constexpr qint64 kPlayToleranceMs = 500;
// The page that keeps its leaving state: its start, its radio button, input and answered layer.
constexpr qint64 kAnswerPageMs = 22500;
constexpr int kAnswerPageIndex = 2;
constexpr int kAnswerPageId = 1003;
constexpr int kQuestionId = 301;
constexpr int kRadioId = 302;
constexpr int kInputId = 307;
constexpr int kAnsweredLayerId = 32;
const QString kTyped = QStringLiteral("orange");
// The encrypted HLS medium of the first page is solid blue.
const QColor kFirstMedium("#0000ff");

// The centre pixel of a decoded frame.
QColor centreOf(const kiv::VideoFrame &frame)
{
    const int width = frame.size.width();
    const int height = frame.size.height();
    if (width <= 0 || height <= 0 || frame.bytes.size() < width * height * 4)
        return QColor();
    const auto *pixel = reinterpret_cast<const uchar *>(frame.bytes.constData())
        + ((height / 2) * width + width / 2) * 4;
    return frame.format == kiv::VideoFrame::Rgba ? QColor(pixel[0], pixel[1], pixel[2])
                                                 : QColor(pixel[2], pixel[1], pixel[0]);
}

// Video goes through 4:2:0 and back.
bool near(const QColor &got, const QColor &wanted)
{
    return got.isValid() && qAbs(got.red() - wanted.red()) <= 16
        && qAbs(got.green() - wanted.green()) <= 16 && qAbs(got.blue() - wanted.blue()) <= 16;
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsAnswersAndReopensOffline();

private:
    PageView *pageView() const { return m_lesson->pageView(); }
    Page *answerPage() const;
    void showAnswerPage();
    QPoint centreInView(int elementId) const;

    std::unique_ptr<SampleLessonPlayer> m_lesson;
    Player *m_player = nullptr;
};

void EndToEndTest::initTestCase()
{
    kiv::VideoFrame::registerMetaType();
    m_lesson = std::make_unique<SampleLessonPlayer>();
    QString error;
    QVERIFY2(m_lesson->start(kTaskTimeoutMs, {}, &error), qPrintable(error));
    m_player = m_lesson->player();
    // The learner's keys go to the active window.
    m_lesson->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_lesson->window()));
}

void EndToEndTest::cleanupTestCase()
{
    m_player = nullptr;
    m_lesson.reset();
}

Page *EndToEndTest::answerPage() const
{
    Page *page = pageView()->page();
    return page && page->id() == kAnswerPageId ? page : nullptr;
}

// Seeks to the answer page and waits until the stage shows it whole.
void EndToEndTest::showAnswerPage()
{
    QVERIFY(m_player->canSeek(kAnswerPageMs));
    m_player->setPosition(kAnswerPageMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->currentPageIndex() == kAnswerPageIndex
                                 && m_player->isCurrentPageReady() && answerPage()
                                 && pageView()->scene()->elementItem(kAnswerPageId, kInputId, true),
                             kWaitMs);
}

// Where the learner clicks an element of the answer page, in the stage view's viewport.
QPoint EndToEndTest::centreInView(int elementId) const
{
    ElementItem *item = pageView()->scene()->elementItem(kAnswerPageId, elementId, true);
    return item ? pageView()->graphicsView()->mapFromScene(item->sceneBoundingRect().center())
                : QPoint(-1, -1);
}

void EndToEndTest::playsAnswersAndReopensOffline()
{
    // Online: after ten seconds of play, from its first reported position, the lesson is ten
    // seconds in.
    QVERIFY(m_lesson->load(false, kWaitMs));
    QElapsedTimer wall;
    qint64 atTenSeconds = -1;
    QMetaObject::Connection clock
        = connect(m_player, &Player::positionChanged, this, [&](qint64 position) {
              if (!wall.isValid())
                  wall.start();
              else if (atTenSeconds < 0 && wall.elapsed() >= kPlayMs)
                  atTenSeconds = position;
          });
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(atTenSeconds >= 0, kPlayMs + kWaitMs);
    disconnect(clock);
    // Sanitized code on a loaded machine cannot keep the media's time: there the lesson has only
    // to be under way, and never ahead.
    const qint64 behindMs = KIV_TEST_TIME_SCALE == 1 ? kPlayToleranceMs : kPlayMs;
    QVERIFY2(atTenSeconds > kPlayMs - behindMs && atTenSeconds <= kPlayMs + kPlayToleranceMs,
             qPrintable(QStringLiteral("at %1 ms after ten seconds").arg(atTenSeconds)));

    // A later page answered as a learner does: a click on the radio button, words typed.
    showAnswerPage();
    if (QTest::currentTestFailed())
        return;
    auto *radio = dynamic_cast<RadioButtonElement *>(answerPage()->elementById(kRadioId, true));
    QVERIFY(radio && !radio->isCurrentChecked());
    QVERIFY(!answerPage()->layerById(kAnsweredLayerId)->currentVisible());
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kRadioId));
    QTRY_VERIFY_WITH_TIMEOUT(radio->isCurrentChecked(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(answerPage()->layerById(kAnsweredLayerId)->currentVisible(), kWaitMs);
    auto *inputItem = dynamic_cast<InputTextElementItem *>(
        pageView()->scene()->elementItem(kAnswerPageId, kInputId, true));
    QVERIFY(inputItem && inputItem->freeTextEdit());
    // Tests that share the X server may have taken the activation since the start.
    m_lesson->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_lesson->window()));
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kInputId));
    QTRY_VERIFY_WITH_TIMEOUT(inputItem->freeTextEdit()->hasFocus(), kWaitMs);
    QTest::keyClicks(inputItem->freeTextEdit(), kTyped);
    // What is typed reaches the lesson when the learner leaves the box.
    QTest::mouseClick(pageView()->graphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centreInView(kQuestionId));
    auto *input = dynamic_cast<InputTextElement *>(answerPage()->elementById(kInputId, true));
    QVERIFY(input);
    QTRY_COMPARE_WITH_TIMEOUT(input->currentText(), kTyped, kWaitMs);
    m_player->close();

    // Downloaded into the player's own folder, then the service goes.
    QString error;
    QVERIFY2(m_lesson->downloadThenGoOffline(kWaitMs, &error), qPrintable(error));

    // Offline: the encrypted HLS medium plays from the local files.
    QVERIFY(m_lesson->load(true, kWaitMs));
    QVERIFY(m_player->isOffline());
    QColor seen;
    const QMetaObject::Connection frames
        = connect(pageView()->videoSurface(), &kiv::MediaVideoSurface::frameProduced, this,
                  [&seen](const kiv::VideoFrame &frame) {
                      if (!frame.isEmpty())
                          seen = centreOf(frame);
                  });
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(near(seen, kFirstMedium), kWaitMs);
    disconnect(frames);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 0, kWaitMs);

    // The answer is back from the learning records.
    showAnswerPage();
    if (QTest::currentTestFailed())
        return;
    radio = dynamic_cast<RadioButtonElement *>(answerPage()->elementById(kRadioId, true));
    input = dynamic_cast<InputTextElement *>(answerPage()->elementById(kInputId, true));
    QVERIFY(radio && input);
    QVERIFY(radio->isCurrentChecked());
    QCOMPARE(input->currentText(), kTyped);
    inputItem = dynamic_cast<InputTextElementItem *>(
        pageView()->scene()->elementItem(kAnswerPageId, kInputId, true));
    QVERIFY(inputItem && inputItem->freeTextEdit());
    QCOMPARE(inputItem->freeTextEdit()->toPlainText(), kTyped);
    QVERIFY(answerPage()->layerById(kAnsweredLayerId)->currentVisible());
    m_player->close();
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"

/*
 * Checks a name laid over the stage in three styles: one that fades in and out, one that fills the
 * area with slanted text, and one that crosses from right to left. Most tests use a widget over a
 * bare parent, with runs and pauses cut to fractions of a second; the last goes through a page
 * view, where the host gives the name and the styles. The two moving styles alternate between a
 * run and a pause, and the fading is also stepped by hand to read its exact values.
 */
#include "stagefixture.h"

#include "stage/itemanimation.h"
#include "stage/pageview.h"
#include "stage/safewatermarkwidget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace kivqplayer;

namespace {

constexpr int kWaitMs = 3000;

// Runs and pauses short enough for a test.
SafeWatermarkWidget::Timings quick()
{
    // Starts from the defaults and shortens only the runs and pauses, so other timings stay as
    // they are.
    SafeWatermarkWidget::Timings timings;
    timings.breathingRunMs = 150;
    timings.breathingPauseMs = 150;
    timings.marqueeRunMs = 250;
    timings.marqueePauseMs = 150;
    return timings;
}

// A shown watermark of the size over a parent of that size.
struct Watermark
{
    // The timings go in before the styles are set up, and the watermark starts only when both
    // widgets are shown.
    Watermark(const QSize &size, bool breathing, bool twill, bool marquee,
              const QString &name = QStringLiteral("Ana"),
              const SafeWatermarkWidget::Timings &timings = quick())
    {
        parent.resize(size);
        widget = new SafeWatermarkWidget(&parent);
        widget->setTimings(timings);
        widget->initCopyrightWatermark(breathing, twill, marquee, name);
        parent.show();
        widget->show();
        widget->showSafeWatermark();
    }

    QWidget parent;
    // Owned by the parent, which deletes it; never delete it here.
    SafeWatermarkWidget *widget;
};

// Reads the colour from the style sheet as # and eight hex digits, nine characters, of which the
// first two digits are the alpha: 1e there gives 30.
int alphaOf(const QLabel *label)
{
    const QString sheet = label->styleSheet();
    return QColor(sheet.mid(sheet.indexOf('#'), 9)).alpha();
}

} // namespace

class SafeWatermarkTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyNameShowsNothing();
    void breathingRunsAndPauses();
    void breathingAlpha();
    void twillIsDrawnOncePerSize();
    void marqueeCrossesWithinTheStage();
    void pageViewShowsWhatTheHostAsks_data();
    void pageViewShowsWhatTheHostAsks();
};

void SafeWatermarkTest::emptyNameShowsNothing()
{
    Watermark mark(QSize(400, 300), true, true, true, QString());
    QCOMPARE(mark.widget->geometry(), QRect(0, 0, 400, 300));
    QVERIFY(!mark.widget->breathingLabel());
    QVERIFY(!mark.widget->marqueeLabel());
    // Forces a paint, so the missing pixmap below means that nothing was drawn, not that no paint
    // has happened yet.
    mark.widget->grab();
    QVERIFY(!mark.widget->twillPixmap());
    QCOMPARE(mark.widget->getMaskName(), QString());
}

void SafeWatermarkTest::breathingRunsAndPauses()
{
    Watermark mark(QSize(400, 300), true, false, false);
    ItemAnimation *animation = mark.widget->breathingAnimation();
    QVERIFY(animation);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QLabel *label = mark.widget->breathingLabel();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Ana"));
    QCOMPARE(label->font().pixelSize(), 20);
    // The place changes from run to run, so only its limits can be checked: the whole label lies
    // inside the stage.
    QVERIFY(QRect(0, 0, 400, 300).contains(label->geometry()));
    QVERIFY(!mark.widget->isBreathingPaused());
    // Made before the pause is waited for, so the start of the next run cannot slip by unseen.
    QSignalSpy running(animation, &ItemAnimation::running);
    QTRY_VERIFY_WITH_TIMEOUT(mark.widget->isBreathingPaused(), kWaitMs);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    // After the pause the name breathes again, somewhere in the stage.
    QVERIFY(running.wait(kWaitMs));
    QVERIFY(!mark.widget->isBreathingPaused());
    QVERIFY(QRect(0, 0, 400, 300).contains(label->geometry()));
}

void SafeWatermarkTest::breathingAlpha()
{
    // A second of run, so that its milliseconds are the animation's values; it is stepped by
    // hand.
    SafeWatermarkWidget::Timings timings = quick();
    timings.breathingRunMs = 1000;
    Watermark mark(QSize(400, 300), true, false, false, QStringLiteral("Ana"), timings);
    ItemAnimation *animation = mark.widget->breathingAnimation();
    // Keeps the timer from moving the value between setCurrentTime() and the checks.
    animation->pause();
    QLabel *label = mark.widget->breathingLabel();
    const int length = animation->duration();
    QCOMPARE(length, 1000);
    // In, to 30 over the first quarter; held; out over the last quarter.
    const QList<QPair<int, int>> steps { { 0, 0 },    { 125, 15 }, { 250, 30 },
                                         { 500, 30 }, { 875, 15 }, { 1000, 0 } };
    for (const auto &step : steps) {
        // With a length of 1000 this is the step itself. At 125, half of the first quarter, the
        // alpha is half of 30, 15; at 875 half of the last quarter is left and it is 15 again.
        animation->setCurrentTime(step.first * length / 1000);
        QCOMPARE(animation->currentValue().toInt(), step.first);
        QCOMPARE(alphaOf(label), step.second);
    }
}

void SafeWatermarkTest::twillIsDrawnOncePerSize()
{
    Watermark mark(QSize(300, 200), false, true, false);
    const QPixmap *drawn = mark.widget->twillPixmap();
    QVERIFY(drawn);
    // Twice the widget in each direction, which the resize below confirms: 320 by 200 gives 640 by
    // 400.
    QCOMPARE(drawn->size(), QSize(600, 400));
    const qint64 key = drawn->cacheKey();
    mark.widget->grab();
    mark.widget->grab();
    QCOMPARE(mark.widget->twillPixmap(), drawn);
    // The key changes when a pixmap's contents do, so this catches a redraw into the same object,
    // which the pointer alone would not.
    QCOMPARE(mark.widget->twillPixmap()->cacheKey(), key);
    // The name is in it, in opaque black.
    const QImage picture = drawn->toImage();
    // Looks at every second pixel both ways and stops at the first black one. The comparison
    // includes alpha, so half-transparent text would not count.
    bool inked = false;
    for (int y = 0; y < picture.height() && !inked; y += 2) {
        for (int x = 0; x < picture.width() && !inked; x += 2)
            inked = picture.pixelColor(x, y) == QColor(Qt::black);
    }
    QVERIFY(inked);
    // The stage lays its layer over its whole new size.
    mark.widget->resize(320, 200);
    // A new size drops the pixmap at once and the next paint makes another; the earlier pointer
    // must not be used from here on.
    QVERIFY(!mark.widget->twillPixmap());
    mark.widget->grab();
    QVERIFY(mark.widget->twillPixmap());
    QCOMPARE(mark.widget->twillPixmap()->size(), QSize(640, 400));
}

void SafeWatermarkTest::marqueeCrossesWithinTheStage()
{
    Watermark mark(QSize(1000, 600), false, false, true);
    QLabel *label = mark.widget->marqueeLabel();
    QVERIFY(label);
    // The text's size depends on the fonts of the machine, so it is measured with the label's own
    // font instead of being written as a number.
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->font().pixelSize(), 18);
    const int textWidth = metrics.horizontalAdvance(QStringLiteral("Ana"));
    const int textHeight = metrics.height();
    QCOMPARE(label->size(), QSize(textWidth + 80, textHeight + 80));
    // The label starts at or beyond the right edge, at a height that keeps all of it within the
    // 600.
    QVERIFY(label->x() >= 999);
    QVERIFY(label->y() >= 0 && label->y() < 600 - textHeight - 80);
    QSignalSpy finished(&mark.widget->marqueeAnimation(), &QAbstractAnimation::finished);
    QVERIFY(finished.wait(kWaitMs));
    // Its last step is never skipped: the name leaves the stage.
    QCOMPARE(label->x(), -textWidth - 80);
    QCOMPARE(mark.widget->marqueexPos(), -textWidth - 80);
    QVERIFY(mark.widget->isMarqueePaused());
    QTRY_COMPARE_WITH_TIMEOUT(mark.widget->marqueeAnimation().state(), QAbstractAnimation::Running,
                              kWaitMs);
    QVERIFY(!mark.widget->isMarqueePaused());
    // A height may be chosen anew for each crossing, so the limits are checked again.
    QVERIFY(label->y() >= 0 && label->y() < 600 - textHeight - 80);
}

void SafeWatermarkTest::pageViewShowsWhatTheHostAsks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("twill");
    QTest::addColumn<bool>("shown");

    QTest::newRow("a name and a style") << "Ana" << true << true;
    QTest::newRow("no style") << "Ana" << false << false;
    // A style without a name shows nothing, just as a name without a style does.
    QTest::newRow("no name") << "" << true << false;
}

void SafeWatermarkTest::pageViewShowsWhatTheHostAsks()
{
    QFETCH(QString, name);
    QFETCH(bool, twill);
    QFETCH(bool, shown);
    LoadedCourseware lesson(coursewareXml(stageResources() + onePageStory(layerWith(QString()))));
    RecordingHost host;
    host.name = name;
    host.watermark.twill = twill;
    ElementItemFactoryManager factory;
    // Declared after the host and the factory it points to, so it is destroyed before them.
    PageView view(nullptr, &host, nullptr, nullptr, &factory);
    view.resize(640, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPage(lesson.courseware.storyAt(0)->pageAt(0));
    view.showSafeWatermark();
    SafeWatermarkWidget *mark = view.safeWatermarkWidget();
    // The view may have no watermark widget at all when there is nothing to show, so the pointer
    // is tested first.
    QCOMPARE(mark && mark->isVisible(), shown);
    if (!shown)
        return;
    QCOMPARE(mark->geometry(), QRect(0, 0, 640, 360));
    QCOMPARE(mark->getMaskName(), name);
    // The watermark covers the whole stage, so without this it would take the clicks meant for the
    // page.
    QVERIFY(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    // It goes with the page and comes back with the next.
    view.setPage(nullptr);
    QVERIFY(!mark->isVisible());
    view.setPage(lesson.courseware.storyAt(0)->pageAt(0));
    QVERIFY(mark->isVisible());
    // A host that takes the styles back hides it.
    host.watermark.twill = false;
    // Called again so that the view takes in the host's new answer.
    view.showSafeWatermark();
    QVERIFY(!mark->isVisible());
    // And the next page does not bring the last name back.
    view.setPage(nullptr);
    view.setPage(lesson.courseware.storyAt(0)->pageAt(0));
    // Setting a page brings back only what was last asked for, and that was nothing.
    QVERIFY(!mark->isVisible());
}

QTEST_MAIN(SafeWatermarkTest)
#include "tst_safewatermark.moc"

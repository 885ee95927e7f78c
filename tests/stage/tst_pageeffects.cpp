/*
 * Runs effects on stage items, started by hand or by the time line, and checks the rotation, the
 * list of performers and video playback that result. Two tests go through a page view over a panel
 * page, with a clock that stands still until it is moved; the third drives an effect manager
 * directly on a scene with a real video. Performed effects follow the clock, while those on the
 * time line follow the times given to tick() and seek().
 */
#include "effectfixture.h"

#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectcomponent.h"
#include "stage/effects/effectperformer.h"
#include "stage/pageview.h"

#include "runtime/dynamicpanelelement.h"

#include "mediaengine.h"
#include "mediafiles.h"

#include <QtTest>

using namespace kivqplayer;
using localschool::MediaFiles;

namespace {

constexpr int kWaitMs = 5000;

// The second argument is raw attribute text that says how the effect starts, by trigger or at a
// start time. The turn is fixed at 90, the angle the tests read back.
QString rotation(int id, const QString &when, int duration)
{
    return eff(id,
               QStringLiteral("type=\"stress\" action=\"rotation\" duration=\"%1\" "
                              "rotation=\"90\" direction=\"clockwise\" %2")
                   .arg(duration)
                   .arg(when));
}

// The panel page in a page view: the top picture (id 5) turns on the time line from 500 and
// by a trigger; the sub-panel's picture (id 90) turns by a trigger.
struct ViewedPanel
{
    ViewedPanel()
        : stage(QString(), rotation(1, QStringLiteral("purpose=\"trigger\""), 5000),
                picture(5, QStringLiteral("alpha=\"100\" x=\"600\" width=\"20\" height=\"20\""),
                        rotation(8, QStringLiteral("purpose=\"trigger\""), 200)
                            + rotation(9, QStringLiteral("startTime=\"00:00.500\""), 1000)))
    {
        view.resize(800, 600);
        // Set before the page, so no effect is ever timed by the real clock.
        view.effectManager()->setTimeSource(clock.source());
        view.setPage(stage.page());
    }

    ElementItem *item(int pageId, int id) const
    {
        return view.scene()->elementItem(pageId, id, true);
    }
    // A reference to the manager's own list, so each call sees its present contents; pointers
    // taken from it hold only while the performer stays listed.
    const QList<EffectPerformer *> &performers() const
    {
        return view.effectManager()->performers();
    }

    // The order matters: the view is built with the host and the factory of the stage and uses the
    // clock, so it comes last and is destroyed first.
    PanelPage stage;
    FrozenClock clock;
    PageView view { nullptr, &stage.host, nullptr, nullptr, &stage.factory };
};

} // namespace

class PageEffectsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { kiv::MediaEngine::uninit(); }
    void performedEffectsThroughTheView();
    void subPanelSwitchTakesItsEffects();
    void leavingVideosPause_data();
    void leavingVideosPause();

private:
    QTemporaryDir m_media;
};

void PageEffectsTest::initTestCase()
{
    Event::registerMetaType();
    QVERIFY(m_media.isValid());
    QString error;
    QVERIFY2(MediaFiles::colours(m_media.filePath("vid.mp4"), 64, 48, 3.0, false, &error),
             qPrintable(error));
    QVERIFY(kiv::MediaEngine::init(QString()));
}

void PageEffectsTest::performedEffectsThroughTheView()
{
    ViewedPanel fixture;
    ElementItem *top = fixture.item(1, 5);
    QVERIFY(top);
    // The arguments are page, element and effect. The page is needed because the sub-panel is a
    // page of its own, with id 2 here.
    fixture.view.performEffect(1, 5, 8);
    QCOMPARE(fixture.performers().size(), 1);
    // The state reads 2 while the effect is under way and 0 once its time has run out, as the next
    // test waits for.
    QCOMPARE(fixture.performers().first()->state(), 2);
    fixture.view.gotoEndEffect(1, 5, 8);
    QCOMPARE(top->rotation(), 90.0);
    fixture.view.restoreEffect(1, 5, 8);
    QCOMPARE(top->rotation(), 0.0);
    // A performed effect of an element inside a panel, found by its own page.
    fixture.view.performEffect(2, 90, 1);
    // Two, because the first effect is still listed after it was restored.
    QCOMPARE(fixture.performers().size(), 2);
    QCOMPARE(fixture.performers().last()->item(), fixture.item(2, 90));
}

// Removes the items of a sub-panel while one of them is being turned, then runs every path that
// goes through the performers.
void PageEffectsTest::subPanelSwitchTakesItsEffects()
{
    ViewedPanel fixture;
    fixture.view.performEffect(2, 90, 1);
    fixture.view.performEffect(1, 5, 8);
    QCOMPARE(fixture.performers().size(), 2);
    // Kept as a pointer because this performer has to outlive the switch; it is last since its
    // effect was started last.
    EffectPerformer *top = fixture.performers().last();

    // The sub-panel's items go. Timers run on, ticks start the top picture's effect, which
    // interrupts among all the performers, and seeks replay them all: none of it may reach the
    // items gone.
    auto *panel = static_cast<DynamicPanelElement *>(fixture.stage.page()->elementById(80, true));
    panel->setCurrentPanel(QStringLiteral("second"), nullptr);
    // Gone as soon as the call returns, while the effect on it, 5000 long, would still have had
    // most of its time to run.
    QVERIFY(!fixture.item(2, 90));
    // 300 is past the 200 of the top picture's effect. The clock only changes what is read; a
    // timer has to notice it, hence the wait.
    fixture.clock.now += 300;
    QTRY_COMPARE_WITH_TIMEOUT(top->state(), 0, kWaitMs);
    // Small steps bring a tick right onto 500, where effect 9 starts. It lasts 1000, so at 800 it
    // is still under way and its state is 2.
    for (qint64 t = 0; t <= 800; t += 25)
        fixture.view.tick(t);
    QCOMPARE(fixture.view.effectManager()->effectComponent(9)->state(), 2);
    // Past the end of effect 9 at 1500, so the picture must stand at its full 90.
    fixture.view.seek(3000);
    QCOMPARE(fixture.item(1, 5)->rotation(), 90.0);
    // The effects that held the sub-panel's items went with them.
    QCOMPARE(fixture.performers(), QList<EffectPerformer *> { top });
    // Going back to the start drops the performed effects too and undoes the turn.
    fixture.view.seek(0);
    QVERIFY(fixture.performers().isEmpty());
    QCOMPARE(fixture.item(1, 5)->rotation(), 0.0);
}

// A video pauses when an effect takes it off the page, whether performed or on the time line; a
// rotation leaves it playing.
void PageEffectsTest::leavingVideosPause_data()
{
    QTest::addColumn<int>("effectId");
    QTest::addColumn<bool>("playing");
    // Effect 7 is performed, effect 8 starts on the time line at 1000.
    QTest::newRow("a performed exit") << 7 << false;
    QTest::newRow("an exit on the time line") << 8 << false;
    QTest::newRow("a performed rotate") << 9 << true;
}

void PageEffectsTest::leavingVideosPause()
{
    QFETCH(int, effectId);
    QFETCH(bool, playing);
    StagePage stage(layerWith(element(
        QStringLiteral("video"), 1, QStringLiteral("alpha=\"100\" width=\"64\" height=\"48\""),
        eff(7,
            QStringLiteral("type=\"out\" action=\"fade\" duration=\"300\" "
                           "purpose=\"trigger\""))
            + eff(8,
                  QStringLiteral("type=\"out\" action=\"fade\" duration=\"300\" "
                                 "startTime=\"00:01.000\""))
            + rotation(9, QStringLiteral("purpose=\"trigger\""), 300),
        QStringLiteral("res=\"vid\""))));
    stage.lesson.courseware.setResourceRootDir(m_media.path());
    stage.show();
    // Works on the scene without a page view, so only the calls made here move the effects.
    EffectComponentManager engine(&stage.scene);
    engine.setPage(stage.page());
    engine.seek(0);
    ElementItem *video = stage.item(1);
    video->play();
    // Without this wait a video that never started would pass the rows that expect it not to play.
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), kWaitMs);
    // The tick is 50 before the start of effect 8 at 1000, and the video must be paused by then
    // already.
    if (effectId == 8)
        engine.tick(950);
    else
        engine.performEffect(1, 1, effectId);
    QCOMPARE(video->isPlaying(), playing);
}

QTEST_MAIN(PageEffectsTest)
#include "tst_pageeffects.moc"

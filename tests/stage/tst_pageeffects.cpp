#include "effectfixture.h"

#include "stage/effectcomponentmanager.h"
#include "stage/effects/effectcomponent.h"
#include "stage/effects/effectperformer.h"
#include "stage/pageview.h"

#include "runtime/dynamicpanelelement.h"

#include <QtTest>

using namespace kivqplayer;

namespace {

constexpr int kWaitMs = 5000;

QString rotation(int id, const QString &when, int duration)
{
    return eff(id, QStringLiteral("type=\"stress\" action=\"rotation\" duration=\"%1\" "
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
        view.effectManager()->setTimeSource(clock.source());
        view.setPage(stage.page());
    }

    ElementItem *item(int pageId, int id) const
    {
        return view.scene()->elementItem(pageId, id, true);
    }
    const QList<EffectPerformer *> &performers() const
    {
        return view.effectManager()->performers();
    }

    PanelPage stage;
    FrozenClock clock;
    PageView view { nullptr, &stage.host, nullptr, nullptr, nullptr, &stage.factory };
};

} // namespace

class TestPageEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Event::registerMetaType(); }
    void performedEffectsThroughTheView();
    void subPanelSwitchTakesItsEffects();
};

void TestPageEffects::performedEffectsThroughTheView()
{
    ViewedPanel fixture;
    ElementItem *top = fixture.item(1, 5);
    QVERIFY(top);
    fixture.view.performEffect(1, 5, 8);
    QCOMPARE(fixture.performers().size(), 1);
    QCOMPARE(fixture.performers().first()->state(), 2);
    fixture.view.gotoEndEffect(1, 5, 8);
    QCOMPARE(top->rotation(), 90.0);
    fixture.view.restoreEffect(1, 5, 8);
    QCOMPARE(top->rotation(), 0.0);
    // A performed effect of an element inside a panel, found by its own page.
    fixture.view.performEffect(2, 90, 1);
    QCOMPARE(fixture.performers().size(), 2);
    QCOMPARE(fixture.performers().last()->item(), fixture.item(2, 90));
}

void TestPageEffects::subPanelSwitchTakesItsEffects()
{
    ViewedPanel fixture;
    fixture.view.performEffect(2, 90, 1);
    fixture.view.performEffect(1, 5, 8);
    QCOMPARE(fixture.performers().size(), 2);
    EffectPerformer *top = fixture.performers().last();

    // The sub-panel's items go. Timers run on, ticks start the top picture's effect, which
    // interrupts among all the performers, and seeks replay them all: none of it may reach the
    // items gone.
    auto *panel = static_cast<DynamicPanelElement *>(fixture.stage.page()->elementById(80, true));
    panel->setCurrentPanel(QStringLiteral("second"), nullptr);
    QVERIFY(!fixture.item(2, 90));
    fixture.clock.now += 300;
    QTRY_COMPARE_WITH_TIMEOUT(top->state(), 0, kWaitMs);
    for (qint64 t = 0; t <= 800; t += 25)
        fixture.view.tick(t);
    QCOMPARE(fixture.view.effectManager()->effectComponent(9)->state(), 2);
    fixture.view.seek(3000);
    QCOMPARE(fixture.item(1, 5)->rotation(), 90.0);
    // The effects that held the sub-panel's items went with them.
    QCOMPARE(fixture.performers(), QList<EffectPerformer *> { top });
    fixture.view.seek(0);
    QVERIFY(fixture.performers().isEmpty());
    QCOMPARE(fixture.item(1, 5)->rotation(), 0.0);
}

QTEST_MAIN(TestPageEffects)
#include "tst_pageeffects.moc"

/*
 * Checks that whenSurfaceShowsMoreThan() calls back once, either when a QQuickWidget renders
 * something other than the given background or when its time is up. The clear colour alone plays
 * the page's content, and the afterRendering signal paces the test so that each step has really
 * been drawn.
 */
#include "surfacelook.h"

#include <QApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

const int kWaitMs = 5000;

} // namespace

// A surface's rendering read back, against the plain background an empty page shows.
class SurfaceLookTest : public QObject
{
    Q_OBJECT

private slots:
    void showsMoreOnlyOnceARenderingDiffersFromThePlainBackground_data();
    void showsMoreOnlyOnceARenderingDiffersFromThePlainBackground();
};

void SurfaceLookTest::showsMoreOnlyOnceARenderingDiffersFromThePlainBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("later");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<bool>("showsAtTheChange");
    // 60000 ms is far beyond the 5000 ms the test waits, so in these rows only the changed colour
    // can cause the call. The second differs by a single step of red, 254 against 255.
    QTest::newRow("another colour") << QColor(Qt::white) << QColor(Qt::red) << 60000 << true;
    QTest::newRow("a shade off") << QColor(Qt::white) << QColor(254, 255, 255) << 60000 << true;
    QTest::newRow("the same, until the time is up")
        << QColor(10, 20, 30) << QColor(10, 20, 30) << 1000 << false;
}

void SurfaceLookTest::showsMoreOnlyOnceARenderingDiffersFromThePlainBackground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, later);
    QFETCH(int, withinMs);
    QFETCH(bool, showsAtTheChange);
    QQuickWidget surface;
    surface.setClearColor(background);
    surface.resize(320, 200);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface, kWaitMs));
    QSignalSpy rendered(surface.quickWindow(), &QQuickWindow::afterRendering);
    int shown = 0;
    whenSurfaceShowsMoreThan(&surface, background, withinMs, [&shown] { ++shown; });
    // Renderings of the plain background alone show nothing more.
    for (int i = 0; i < 3; ++i) {
        surface.quickWindow()->update();
        QVERIFY(rendered.wait(kWaitMs));
    }
    // Lets a callback queued by the renderings run, so that a wrong one would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(shown, 0);
    surface.setClearColor(later);
    surface.quickWindow()->update();
    QVERIFY(rendered.wait(kWaitMs));
    if (showsAtTheChange) {
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, kWaitMs);
    } else {
        // The colour has not changed, so the call must still be missing here and come only when
        // the 1000 ms are up.
        QCoreApplication::processEvents();
        QCOMPARE(shown, 0);
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, kWaitMs);
    }
    // Once only, whatever renders after.
    surface.setClearColor(Qt::blue);
    surface.quickWindow()->update();
    QVERIFY(rendered.wait(kWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(shown, 1);
}

QTEST_MAIN(SurfaceLookTest)
#include "tst_surfacelook.moc"

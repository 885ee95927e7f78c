// Where the native window buttons stand, and the title bar in native-button mode where the
// platform has none.
#include "pushbutton.h"
#include "titlebar.h"
#include "titlebuttonlayout.h"

#include <QHBoxLayout>
#include <QtTest>

using namespace qcorvane;

class TitleButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonsStandSideBySide_data()
    {
        QTest::addColumn<QList<QSizeF>>("buttons");
        QTest::addColumn<int>("groupWidth");
        QTest::addColumn<QList<QPoint>>("origins");
        QTest::addColumn<int>("barMargin");
        // The bar is 40 high, and the rows show gaps of 6 and a margin of 15 after the group.
        // Three buttons 14 wide start at 0, 14 + 6 = 20 and 40, end at 40 + 14 = 54 and need 54 +
        // 15 = 69; y is (40 - 16) / 2 = 12.
        const QSizeF button(14, 16);
        QTest::newRow("all three") << QList<QSizeF> { button, button, button } << 54
                                   << QList<QPoint> { { 0, 12 }, { 20, 12 }, { 40, 12 } } << 69;
        QTest::newRow("close alone")
            << QList<QSizeF> { button } << 14 << QList<QPoint> { { 0, 12 } } << 29;
        // 13.5 counts as 13: the second button starts at 13 + 6 = 19 and the group ends at 19 + 13
        // = 32. The height gives (40 - 15) / 2 = 12.5, cut to 12.
        QTest::newRow("fractional widths") << QList<QSizeF> { { 13.5, 15 }, { 13.5, 15 } } << 32
                                           << QList<QPoint> { { 0, 12 }, { 19, 12 } } << 47;
        QTest::newRow("none") << QList<QSizeF>() << 0 << QList<QPoint>() << 15;
    }
    void buttonsStandSideBySide()
    {
        QFETCH(QList<QSizeF>, buttons);
        QFETCH(int, groupWidth);
        QFETCH(QList<QPoint>, origins);
        QFETCH(int, barMargin);
        const TitleButtonLayout layout = layoutTitleButtons(buttons, 40);
        QCOMPARE(layout.groupWidth, groupWidth);
        QCOMPARE(layout.origins, origins);
        QCOMPARE(layout.barMargin, barMargin);
    }

    // The place checked against is (20, 12). The rows pin the tolerance between 0.0005 and 0.002
    // on both axes.
    void displacedButtonsAreRepaired_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("exact") << 20.0 << 12.0 << true;
        QTest::newRow("0.0005 right") << 20.0005 << 12.0 << true;
        QTest::newRow("0.0005 up") << 20.0 << 11.9995 << true;
        QTest::newRow("0.002 right") << 20.002 << 12.0 << false;
        QTest::newRow("0.002 down") << 20.0 << 12.002 << false;
    }
    void displacedButtonsAreRepaired()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, inPlace);
        QCOMPARE(titleButtonInPlace(x, y, 20, 12), inPlace);
    }

    // There are no native buttons here, so the left margin is the 15 of an empty group, as in the
    // row "none" above. Full screen removes the margins and the normal state brings them back.
    void nativeModeLeavesRoomForAnEmptyGroup()
    {
        QWidget window;
        TitleBar bar(&window, TitleBar::Minimize | TitleBar::Maximize | TitleBar::Close, 8, true,
                     &window);
        QVERIFY(bar.findChildren<PushButton *>().isEmpty());
        const auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
        QCOMPARE(layout->contentsMargins(), QMargins(15, 0, 15, 0));
        window.showFullScreen();
        bar.onWindowStateChanged();
        QCOMPARE(layout->contentsMargins(), QMargins());
        window.showNormal();
        bar.onWindowStateChanged();
        QCOMPARE(layout->contentsMargins(), QMargins(15, 0, 15, 0));
    }
};

QTEST_MAIN(TitleButtonsTest)
#include "tst_titlebuttons.moc"

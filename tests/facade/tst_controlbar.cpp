// The control bar: the clock text and the page labels, the full-screen button's signal,
// spacing, shortcut and tooltip, and a play state set without a click.
#include "controlbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::ControlBar;

namespace {

// The spacings of the bar's row and of its two groups' rows.
QList<int> spacings(const ControlBar &bar)
{
    // The bar's own spacing comes first and the groups follow in the order named, so a failed list
    // comparison tells by its index which row is off.
    QList<int> found { bar.barLayout()->spacing() };
    for (const char *group : { "knowledge_point_panel", "setting_panel" })
        found << bar.findChild<QFrame *>(group)->layout()->spacing();
    return found;
}

} // namespace

class ControlBarTest : public QObject
{
    Q_OBJECT

private slots:
    void clock_data();
    void clock();
    void pageLabels();
    void fullScreenButton();
    void escapeLeavesFullScreen();
    void playStateWithoutClick();
};

void ControlBarTest::clock_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("shownPosition");
    QTest::addColumn<QString>("shownDuration");

    QTest::newRow("start") << qint64(0) << qint64(0) << "00:00:00"
                           << "00:00:00";
    // 3725 s is 1 h, 2 min and 5 s; the total's extra 999 ms are dropped, so both labels read the
    // same.
    QTest::newRow("hour, minutes, seconds") << qint64(3725000) << qint64(3725999) << "01:02:05"
                                            << "01:02:05";
    QTest::newRow("beyond the total shows the total")
        << qint64(90000) << qint64(60000) << "00:01:00"
        << "00:01:00";
    // 360000 s is 100 hours; a time-of-day format would wrap at 24 and show 04:00:00.
    QTest::newRow("hours not wrapped") << qint64(0) << qint64(360000000) << "00:00:00"
                                       << "100:00:00";
    // One millisecond short of the minute still reads 59, so rounding to the nearest second would
    // fail here.
    QTest::newRow("seconds truncated") << qint64(59999) << qint64(60000) << "00:00:59"
                                       << "00:01:00";
}

void ControlBarTest::clock()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, shownPosition);
    QFETCH(QString, shownDuration);

    ControlBar bar;
    // Page text and clock share the same two labels, so the page is set first to prove that
    // setTime() replaces it; pageLabels() tries the reverse order.
    bar.setCurrentPage(3, 7);
    bar.setTime(position, duration);
    QCOMPARE(bar.positionLabel()->text(), shownPosition);
    QCOMPARE(bar.totalLabel()->text(), shownDuration);
    // Only the duration can be compared directly: the position label is limited to the total, as
    // in the row where 90000 shows as one minute.
    QCOMPARE(ControlBar::clockString(duration), shownDuration);
}

void ControlBarTest::pageLabels()
{
    ControlBar bar;
    bar.setTime(3725000, 3725000);
    // The page index counts from 0 and is shown from 1, so 0 becomes C1Y, while the count of 12 is
    // shown as it is.
    bar.setCurrentPage(0, 12);
    QCOMPARE(bar.positionLabel()->text(), QString("C1Y"));
    QCOMPARE(bar.totalLabel()->text(), QString("T12Y"));
    // The three labels share one object name, so the separator is found by its place among the
    // bar's children.
    const QList<QLabel *> labels = bar.findChildren<QLabel *>("time_label");
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(1)->text(), QString(" / "));
}

void ControlBarTest::fullScreenButton()
{
    ControlBar bar;
    QPushButton *button = bar.fullscreenButton();
    QSignalSpy requested(&bar, &ControlBar::fullscreenRequested);
    QCOMPARE(spacings(bar), QList<int>({ 28, 28, 28 }));
    QVERIFY(button->shortcut().isEmpty());

    bar.setFullscreen(true);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.last().at(0).toBool(), true);
    QCOMPARE(spacings(bar), QList<int>({ 35, 35, 35 }));
    QCOMPARE(button->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(button->toolTip(), QString("Esc Fullscreen"));

    // Already checked: no second request, only the bar's own spacing.
    bar.barLayout()->setSpacing(0);
    // The 0 set above is a marker: without it the 35 left by the first call would satisfy the
    // comparison even if this call did nothing.
    bar.setFullscreen(true);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(spacings(bar), QList<int>({ 35, 35, 35 }));

    // A click is a change like any other.
    button->click();
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.last().at(0).toBool(), false);
    QCOMPARE(spacings(bar), QList<int>({ 28, 28, 28 }));
    QVERIFY(button->shortcut().isEmpty());
    QCOMPARE(button->toolTip(), QString("Full Screen"));
}

void ControlBarTest::escapeLeavesFullScreen()
{
    ControlBar bar;
    bar.show();
    QApplication::setActiveWindow(&bar);
    // The button's shortcut is matched only while its window is active, so the key presses must
    // wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    QSignalSpy requested(&bar, &ControlBar::fullscreenRequested);
    // Unchecked, Escape means nothing to the bar.
    QTest::keyClick(&bar, Qt::Key_Escape);
    QVERIFY(requested.isEmpty());
    bar.setFullscreen(true);
    QTest::keyClick(&bar, Qt::Key_Escape);
    // One request came from setFullscreen(true) and the second is Escape's. It is polled for
    // because a shortcut presses the button with an animated click, which releases it a moment
    // later.
    QTRY_COMPARE(requested.count(), 2);
    QCOMPARE(requested.last().at(0).toBool(), false);
    QVERIFY(!bar.fullscreenButton()->isChecked());
}

void ControlBarTest::playStateWithoutClick()
{
    ControlBar bar;
    QPushButton *play = bar.playButton();
    // Checking a button from code emits toggled but not clicked, so this spy stays empty unless
    // setPlaying() goes through click().
    QSignalSpy clicked(play, &QPushButton::clicked);
    bar.setPlaying(true);
    QVERIFY(play->isChecked());
    bar.setPlaying(false);
    QVERIFY(!play->isChecked());
    QVERIFY(clicked.isEmpty());
}

QTEST_MAIN(ControlBarTest)
#include "tst_controlbar.moc"

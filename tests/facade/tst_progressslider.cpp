// The progress slider: where the groove, the buffered part and the handle go (long media on
// wide screens included), the values it ignores, its modes, the order of its drag signals and
// click-to-seek.
#include "progressslider.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::Slider;

namespace {

constexpr int kHandle = 14;
// Ten hours in milliseconds. Multiplied by a width of 3840 pixels it gives about 138 billion, far
// beyond a 32-bit int, so the rows built on it catch a position computed with int arithmetic.
constexpr int kTenHoursMs = 36000000;

// A slider of the given width with the host's handle size, placed by hand in its window as
// the view places it.
struct Bar
{
    explicit Bar(int width, int maximum)
        : slider(&window)
    {
        // arg() fills all four %1 markers with the same number, which makes the handle a fixed
        // square of kHandle pixels. The expected handle positions depend on that size.
        window.setStyleSheet(QStringLiteral("#handle { min-width: %1px; max-width: %1px; "
                                            "min-height: %1px; max-height: %1px; }")
                                 .arg(kHandle));
        // Away from the cursor, so that no pointer of the platform enters it.
        window.setGeometry(2000, 2000, width, 40);
        slider.setGeometry(0, 10, width, slider.height());
        window.show();
        slider.setMaxValue(maximum);
    }

    QFrame *part(const char *name) const { return slider.findChild<QFrame *>(name); }
    QPoint global(int x) const { return slider.mapToGlobal(QPoint(x, slider.height() / 2)); }
    // x is in slider coordinates even when the handle receives the event. The local point is
    // worked out from the global one at each call, because the handle moves during a drag and a
    // fixed local position would drift with it. A release reports no button as still held; a move
    // reports no button as its cause but the left one as held.
    void send(QWidget *to, QEvent::Type type, int x)
    {
        const QPoint at = global(x);
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, to->mapFromGlobal(at), at,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    void enter(QWidget *to)
    {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(to, &event);
    }
    // A Leave event carries no position, so the cursor is put at cursorX before it is sent. The
    // drag that ends with "leave 280" depends on this order: its final value of 700 comes from x
    // 280.
    void leave(int cursorX)
    {
        QCursor::setPos(global(cursorX));
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&slider, &event);
    }
    QFrame *handle() const { return part("handle"); }
    // At value 0 the expected centre is 0, so x() is then -7 and half of the handle lies outside
    // the slider.
    int handleCentre() const { return handle()->x() + handle()->width() / 2; }

    // Declared before the slider, which is its child: the window is constructed first and
    // destroyed last. In the reverse order the window would delete a slider that is itself a
    // member.
    QWidget window;
    Slider slider;
};

// The slider's signals in order, with their values.
class SignalLog : public QObject
{
public:
    // One shared list keeps the order between different signals, which a separate spy for each
    // signal would not show. Only what is emitted after construction is recorded, so tests create
    // the log once their setup is done.
    explicit SignalLog(Slider *slider)
    {
        connect(slider, &Slider::valueChanged, this,
                [this](int v) { log << QString("value %1").arg(v); });
        connect(slider, &Slider::resetTime, this,
                [this](int v) { log << QString("preview %1").arg(v); });
        connect(slider, &Slider::aboutToSeek, this, [this] { log << "start"; });
        connect(slider, &Slider::endSeek, this, [this] { log << "end"; });
        connect(slider, &Slider::heightChanged, this, [this] { log << "height"; });
    }
    QStringList log;
};

} // namespace

class ProgressSliderTest : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void cache_data();
    void cache();
    void ignoredValues();
    void modes();
    void drag_data();
    void drag();
    void externalValuesWaitForTheDrag();
    void clickToSeek_data();
    void clickToSeek();
};

void ProgressSliderTest::geometry_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("groove");
    QTest::addColumn<int>("handleCentre");

    // The groove keeps a width of 4 at value 0 while the handle goes to 0, so the two expected
    // columns differ only in this row.
    QTest::newRow("start: groove at its least, handle on the left edge")
        << 400 << 1000 << 0 << 4 << 0;
    QTest::newRow("half") << 400 << 1000 << 500 << 200 << 200;
    QTest::newRow("end") << 400 << 1000 << 1000 << 400 << 400;
    // 300 * 3 / 7 is 128.57, and the fraction is dropped.
    QTest::newRow("truncated") << 300 << 7 << 3 << 128 << 128;
    // 3840 * 35940000 / 36000000 is 3833.6, cut to 3833.
    QTest::newRow("ten hours at 3840 pixels, near the end")
        << 3840 << kTenHoursMs << kTenHoursMs - 60000 << 3833 << 3833;
    QTest::newRow("ten hours at 3840 pixels, at the end")
        << 3840 << kTenHoursMs << kTenHoursMs << 3840 << 3840;
}

void ProgressSliderTest::geometry()
{
    QFETCH(int, width);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, groove);
    QFETCH(int, handleCentre);

    Bar bar(width, maximum);
    bar.slider.setValue(value, true);
    QCOMPARE(bar.slider.value(), value);
    QCOMPARE(bar.part("groove")->width(), groove);
    QCOMPARE(bar.handleCentre(), handleCentre);
    QCOMPARE(bar.handle()->y(), (bar.slider.height() - kHandle) / 2);
    // A new width places them again for the same value.
    bar.slider.resize(width / 2, bar.slider.height());
    // Halving the truncated centre is exact here because each width is even: 150 * 3 / 7 gives 64,
    // as does 128 / 2.
    QCOMPARE(bar.handleCentre(), handleCentre / 2);
}

void ProgressSliderTest::cache_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cache");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("cacheWidth");

    // The buffered part is drawn from the end of the groove to the cache position: with 400 pixels
    // for 1000, that is from 100 to 200.
    QTest::newRow("ahead of the value") << 250 << 500 << 500 << 100;
    QTest::newRow("behind the value: nothing buffered") << 500 << 100 << 500 << 0;
    QTest::newRow("beyond the maximum: up to the end") << 250 << 5000 << 1000 << 300;
    // The buffered part starts after the minimum groove of 4 pixels, which leaves 396 of 400.
    QTest::newRow("from the start, at the least groove") << 0 << 1000 << 1000 << 396;
}

void ProgressSliderTest::cache()
{
    QFETCH(int, value);
    QFETCH(int, cache);
    QFETCH(int, held);
    QFETCH(int, cacheWidth);

    Bar bar(400, 1000);
    bar.slider.setValue(value, true);
    bar.slider.updateCache(cache);
    QCOMPARE(bar.slider.cacheValue(), held);
    QCOMPARE(bar.part("cache")->width(), cacheWidth);
    // Moving the value past the buffered part takes the buffered part along.
    bar.slider.setValue(1000, true);
    QCOMPARE(bar.slider.cacheValue(), 1000);
    QCOMPARE(bar.part("cache")->width(), 0);
}

void ProgressSliderTest::ignoredValues()
{
    Bar bar(400, 100);
    bar.slider.setValue(40, true);
    // Values above the maximum or below 0 are dropped, not clamped: 40 stays, and its groove is
    // 400 * 40 / 100 = 160 pixels.
    bar.slider.setValue(150, true);
    bar.slider.setValue(-1, true);
    bar.slider.setValue(-1, false);
    QCOMPARE(bar.slider.value(), 40);
    QCOMPARE(bar.part("groove")->width(), 160);

    bar.slider.setMaxValue(0);
    QCOMPARE(bar.slider.maxValue(), 1);
    // A maximum below the value falls back to 0.
    QCOMPARE(bar.slider.value(), 0);
    bar.slider.setMaxValue(-5);
    QCOMPARE(bar.slider.maxValue(), 1);
}

void ProgressSliderTest::modes()
{
    Bar bar(400, 100);
    SignalLog signalsSeen(&bar.slider);
    QCOMPARE(bar.slider.mode(), Slider::IdleMode);
    QCOMPARE(bar.slider.height(), 14);
    QCOMPARE(bar.slider.barThickness(), 4);
    QVERIFY(bar.handle()->isHidden());

    bar.enter(&bar.slider);
    QCOMPARE(bar.slider.mode(), Slider::HoverMode);
    QCOMPARE(bar.slider.height(), 16);
    QCOMPARE(bar.slider.barThickness(), 10);
    QVERIFY(!bar.handle()->isHidden());
    bar.enter(bar.handle());
    QCOMPARE(bar.slider.mode(), Slider::HandleMode);
    QCOMPARE(bar.slider.height(), 16);
    // The mode it is in already: nothing.
    bar.slider.setMode(Slider::HandleMode);
    bar.leave(500);
    QCOMPARE(bar.slider.mode(), Slider::IdleMode);
    QCOMPARE(bar.slider.height(), 14);
    QVERIFY(bar.handle()->isHidden());
    // One entry for each of the three mode changes, including the one from hover to handle, where
    // the height stays 16. The repeated setMode() adds none.
    QCOMPARE(signalsSeen.log, QStringList({ "height", "height", "height" }));
}

void ProgressSliderTest::drag_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("mode");

    // The handle starts at value 250 of 1000 on 400 pixels, at x 100; the press is at x 100.
    QTest::newRow("released elsewhere")
        << QList<int> { 100, 140, 200 } << "release 200"
        << QStringList { "start", "preview 350", "preview 500", "end" } << int(Slider::HoverMode);
    // The release at 240 maps to 600, which was never previewed, so the final value is sent before
    // "end".
    QTest::newRow("released away from the preview")
        << QList<int> { 200 } << "release 240"
        << QStringList { "start", "preview 500", "value 600", "end" } << int(Slider::HoverMode);
    QTest::newRow("released where it was: only the end")
        << QList<int> {} << "release 100" << QStringList { "end" } << int(Slider::HoverMode);
    QTest::newRow("beyond the bar: held at the maximum")
        << QList<int> { 700 } << "release 700" << QStringList { "start", "preview 1000", "end" }
        << int(Slider::HoverMode);
    QTest::newRow("dragged out of the slider")
        << QList<int> { 200 } << "leave 280"
        << QStringList { "start", "preview 500", "value 700", "end" } << int(Slider::IdleMode);
}

void ProgressSliderTest::drag()
{
    QFETCH(QList<int>, moves);
    QFETCH(QString, ending);
    QFETCH(QStringList, log);
    QFETCH(int, mode);

    Bar bar(400, 1000);
    bar.slider.setValue(250, true);
    bar.enter(&bar.slider);
    bar.enter(bar.handle());
    // Connected after the enter events, so the log begins with the press.
    SignalLog signalsSeen(&bar.slider);
    bar.send(bar.handle(), QEvent::MouseButtonPress, 100);
    QVERIFY(bar.slider.isPressed());
    for (int x : moves)
        bar.send(bar.handle(), QEvent::MouseMove, x);
    const int at = ending.section(' ', 1).toInt();
    if (ending.startsWith("release"))
        bar.send(bar.handle(), QEvent::MouseButtonRelease, at);
    else
        bar.leave(at);
    // Mode changes at the end of a drag also emit "height"; these are checked in modes() and would
    // only clutter the expected lists.
    signalsSeen.log.removeAll("height");
    QCOMPARE(signalsSeen.log, log);
    QVERIFY(!bar.slider.isPressed());
    QCOMPARE(int(bar.slider.mode()), mode);
}

void ProgressSliderTest::externalValuesWaitForTheDrag()
{
    Bar bar(400, 1000);
    bar.slider.setValue(250, true);
    bar.enter(&bar.slider);
    bar.send(bar.handle(), QEvent::MouseButtonPress, 100);
    bar.send(bar.handle(), QEvent::MouseMove, 200);
    // Playback ticks while the handle is held.
    bar.slider.setValue(260, true);
    // The drag itself has moved the value to 500, and the outside 260 is dropped while the handle
    // is held. The same call takes effect after the release.
    QCOMPARE(bar.slider.value(), 500);
    QCOMPARE(bar.handleCentre(), 200);
    bar.send(bar.handle(), QEvent::MouseButtonRelease, 200);
    bar.slider.setValue(260, true);
    QCOMPARE(bar.slider.value(), 260);
}

void ProgressSliderTest::clickToSeek_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("log");

    // Value 250 of 1000 on 400 pixels.
    QTest::newRow("ahead") << 300 << QStringList { "value 750" };
    QTest::newRow("behind") << 4 << QStringList { "value 10" };
    // 3 * 1000 / 400 is 7.5, cut to 7.
    QTest::newRow("truncated towards zero") << 3 << QStringList { "value 7" };
    QTest::newRow("at the current value") << 100 << QStringList {};
    // x 400 is one pixel past the last column. The event is sent straight to the slider, so it
    // arrives all the same.
    QTest::newRow("the right edge") << 400 << QStringList { "value 1000" };
}

void ProgressSliderTest::clickToSeek()
{
    QFETCH(int, x);
    QFETCH(QStringList, log);

    Bar bar(400, 1000);
    bar.slider.setValue(250, true);
    SignalLog signalsSeen(&bar.slider);
    bar.send(&bar.slider, QEvent::MouseButtonPress, x);
    bar.send(&bar.slider, QEvent::MouseButtonRelease, x);
    // The press and release together give at most one "value", with no "start", "preview" or
    // "end".
    QCOMPARE(signalsSeen.log, log);
    // The owner sets the value.
    QCOMPARE(bar.slider.value(), 250);
}

QTEST_MAIN(ProgressSliderTest)
#include "tst_progressslider.moc"

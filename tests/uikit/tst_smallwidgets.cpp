// The kit's small widgets as a user meets them.
#include "label.h"
#include "loadingwidget.h"
#include "mouse.h"
#include "pushbutton.h"

#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;

namespace {

// A one-colour picture file in dir, for the icons.
QString picture(const QTemporaryDir &dir, const QString &name, Qt::GlobalColor colour)
{
    // The 16 by 16 size matches the pixmap iconColour asks for, so its sample at (8, 8) comes from
    // the picture unscaled.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + ".png");
    // An empty path reports a failed save. In the movie row that leaves the frame without a movie,
    // and the check that a QLabel exists fails there.
    return image.save(path) ? path : QString();
}

// Words until the text is at least width pixels wide in the label's font.
QString textOfWidth(const QWidget &label, int width)
{
    // The result overshoots width by less than one " lesson". Asked for 300, it surely exceeds the
    // 100 pixel row and still fits the 400 pixel row while one such word is narrower than 100
    // pixels.
    QString text = "lesson";
    while (label.fontMetrics().horizontalAdvance(text) < width)
        text += " lesson";
    return text;
}

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    // The filter does not own the widget. Install it before the window is shown, or the first
    // paint goes uncounted.
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for others.
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints itself while it is
        // counted.
        return false;
    }
};

QRgb iconColour(const QAbstractButton &button)
{
    // Needs an icon that is not null: a null one gives an empty pixmap with no pixel at (8, 8).
    // The row with an empty hover icon therefore checks isNull instead.
    return button.icon().pixmap(16, 16).toImage().pixel(8, 8);
}

} // namespace

class SmallWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void labelCutsItsTextToItsMaximumWidth_data()
    {
        QTest::addColumn<int>("maximumWidth"); // 0: none set
        QTest::addColumn<bool>("elided");
        QTest::newRow("100 pixels") << 100 << true;
        QTest::newRow("no maximum") << 0 << false;
        QTest::newRow("wide enough") << 400 << false;
    }
    void labelCutsItsTextToItsMaximumWidth()
    {
        QFETCH(int, maximumWidth);
        QFETCH(bool, elided);
        Label label;
        const QString text = textOfWidth(label, 300);
        label.setText(text);
        // Zero stands for "leave the maximum alone"; passing it on would limit the label to no
        // width at all.
        if (maximumWidth)
            label.setMaximumWidth(maximumWidth);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        const QString cut = label.fontMetrics().elidedText(text, Qt::ElideRight, maximumWidth);
        QTRY_COMPARE(label.text(), elided ? cut : text);
        // U+2026 is the ellipsis. This proves the elided row really lost text, as the comparison
        // with cut would also hold if nothing had needed cutting.
        QVERIFY(!elided || label.text().endsWith(QChar(0x2026)));
        // The tooltip keeps the whole text in every row, cut or not.
        QCOMPARE(label.toolTip(), text);
    }

    void labelTellsAClick_data()
    {
        QTest::addColumn<QList<QPoint>>("moves"); // release offset of each left click
        QTest::addColumn<bool>("rightClickAfter");
        QTest::addColumn<int>("clicks");
        const int far = QApplication::startDragDistance();
        QTest::newRow("2 pixels apart") << QList<QPoint> { { 1, 1 } } << false << 1;
        // The boundary case: a release exactly at the drag distance is already no click.
        QTest::newRow("the drag distance apart") << QList<QPoint> { { far, 0 } } << false << 0;
        QTest::newRow("right click after a left one") << QList<QPoint> { { 0, 0 } } << true << 1;
    }
    void labelTellsAClick()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(bool, rightClickAfter);
        QFETCH(int, clicks);
        Label label("lesson");
        label.resize(200, 40);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy clicked(&label, &Label::clicked);
        for (const QPoint &move : moves) {
            sendMouse(&label, QEvent::MouseButtonPress, QPoint(20, 20));
            // With a drag distance of 10 the release lands at (30, 20), still inside the 200 by 40
            // label, so it is the distance and not leaving the label that denies the click.
            sendMouse(&label, QEvent::MouseButtonRelease, QPoint(20, 20) + move);
        }
        if (rightClickAfter) {
            sendMouse(&label, QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton);
            sendMouse(&label, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::RightButton);
        }
        // In the right click row the left click gives the one signal expected, and the right click
        // must add none.
        QCOMPARE(clicked.count(), clicks);
    }

    void loadingFrameKeepsItsMovieCentred_data()
    {
        QTest::addColumn<bool>("withMovie");
        QTest::newRow("movie") << true;
        QTest::newRow("no movie") << false;
    }
    void loadingFrameKeepsItsMovieCentred()
    {
        QFETCH(bool, withMovie);
        QTemporaryDir dir;
        const QString movie = withMovie ? picture(dir, "loading", Qt::green) : QString();
        LoadingWidget loading(movie, QSize(40, 30), QColor(255, 0, 0, 128));
        // The colour is written as #AARRGGBB: alpha 128 is 80 in hex, red 255 is ff.
        QCOMPARE(loading.styleSheet(), QString("background-color:#80ff0000;"));
        loading.resize(301, 201);
        loading.show();
        QVERIFY(QTest::qWaitForWindowExposed(&loading));
        auto *label = loading.findChild<QLabel *>();
        QCOMPARE(label != nullptr, withMovie);
        loading.start();
        // Without a movie, start and stop are still called, to show that both can be used on a
        // frame that has no label.
        if (!label)
            return loading.stop();
        QCOMPARE(label->movie()->state(), QMovie::Running);
        // Half the space left over, in whole pixels: (301 - 40) / 2 = 130 and (201 - 30) / 2 = 85.
        QCOMPARE(label->geometry(), QRect(130, 85, 40, 30));
        // Now the frame is lower than the movie: (21 - 30) / 2 is -4.5, which gives -4 where
        // rounding down would give -5.
        loading.resize(100, 21);
        QTRY_COMPARE(label->pos(), QPoint(30, -4)); // towards zero
        loading.stop();
        QCOMPARE(label->movie()->state(), QMovie::NotRunning);
    }

    // A cover over the lesson's player: what it hides need not be painted, what shows through
    // must be.
    void loadingFramePaintsWhatItCoversOnlyWhenSeeThrough_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("beneathPainted");
        QTest::newRow("opaque") << QColor(93, 93, 93) << false;
        QTest::newRow("see-through") << QColor(93, 93, 93, 128) << true;
    }
    void loadingFramePaintsWhatItCoversOnlyWhenSeeThrough()
    {
        QFETCH(QColor, background);
        QFETCH(bool, beneathPainted);
        QWidget window;
        window.resize(200, 100);
        auto *beneath = new QWidget(&window);
        beneath->setGeometry(window.rect());
        // Created after beneath, so it is stacked above its sibling.
        auto *cover = new LoadingWidget(QString(), QSize(), background, &window);
        cover->setGeometry(window.rect());
        const PaintCount beneathPaints(beneath);
        PaintCount coverPaints(cover);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first paints must be over before the baseline is taken, or they would count as
        // answers to the updates below.
        QTRY_VERIFY(coverPaints.paints > 0);
        const int before = beneathPaints.paints;
        coverPaints.paints = 0;
        // Both updates are only scheduled here and handled in the same repaint, lower sibling
        // first. Once the cover has painted, beneath has had its chance.
        beneath->update();
        cover->update();
        QTRY_VERIFY(coverPaints.paints > 0);
        QCOMPARE(beneathPaints.paints > before, beneathPainted);
        // The frame's colour over the window's.
        const QColor under = window.palette().color(QPalette::Window);
        // Source-over blending of one channel: at alpha 128, 93 over 239 gives (93 * 128 + 239 *
        // 127) / 255 = 165; at alpha 255 the frame's 93 stays.
        const auto over = [&](int part, int whole) {
            return (part * background.alpha() + whole * (255 - background.alpha())) / 255;
        };
        const QColor shown(over(background.red(), under.red()),
                           over(background.green(), under.green()),
                           over(background.blue(), under.blue()));
        const QColor painted = window.grab().toImage().pixelColor(100, 50);
        // One step of difference is allowed, since the painter may round the blend differently.
        QVERIFY2(qAbs(painted.red() - shown.red()) <= 1 && qAbs(painted.blue() - shown.blue()) <= 1,
                 qPrintable(painted.name() + " against " + shown.name()));
    }

    void buttonIconFollowsThePointer_data()
    {
        QTest::addColumn<bool>("withHoverIcon");
        QTest::newRow("hover icon") << true;
        QTest::newRow("empty hover icon") << false;
    }
    void buttonIconFollowsThePointer()
    {
        QFETCH(bool, withHoverIcon);
        QTemporaryDir dir;
        const QString normal = picture(dir, "normal", Qt::red);
        const QString hover = picture(dir, "hover", Qt::blue);
        QWidget window;
        auto *button = new PushButton(&window);
        // As the style sheet sets them.
        button->setStyleSheet(QString("qcorvane--PushButton { qproperty-normalIcon: \"%1\"; "
                                      "qproperty-hoverIcon: \"%2\"; }")
                                  .arg(normal, withHoverIcon ? hover : QString()));
        // Showing the window polishes the button, which is when the style sheet's qproperty values
        // are applied.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->normalIcon(), normal);
        QCOMPARE(iconColour(*button), QColor(Qt::red).rgb());

        // Enter and leave are sent by hand, so the result does not hang on where the real pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        // An empty hover path takes the icon away while the pointer is over the button; the normal
        // one does not stay. Leaving must bring it back in both rows.
        if (withHoverIcon)
            QCOMPARE(iconColour(*button), QColor(Qt::blue).rgb());
        else
            QVERIFY(button->icon().isNull());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(iconColour(*button), QColor(Qt::red).rgb());
    }

    void keyboardCannotPressTheButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("select") << int(Qt::Key_Select);
    }
    void keyboardCannotPressTheButton()
    {
        QFETCH(int, key);
        PushButton button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        // An auto-default button in a dialog could be pressed with Enter even without focus.
        QVERIFY(!button.autoDefault());
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // Sent straight to the button, the keys arrive despite its lack of focus, so the button
        // itself has to ignore them.
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
        QCOMPARE(clicked.count(), 0);
        // A mouse click still counts, which shows that the zero above is not due to a dead button
        // or spy.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(SmallWidgetsTest)
#include "tst_smallwidgets.moc"

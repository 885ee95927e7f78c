// The small widgets, offscreen: toasts, the two message boxes, the slider, the image viewer,
// the pass-through graphics effect and the widget error panel.
#include "emptygraphicseffect.h"
#include "floatmessagebox.h"
#include "imageviewer.h"
#include "messagebox.h"
#include "slider.h"
#include "toastlabel.h"
#include "widgeterrorwidget.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivqbase;

// QTest::addColumn and QFETCH pass values through QVariant, so both button types have to be known
// to the meta-type system before a table can hold them.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order declared here. A slot ending in _data runs
    // first and fills the table for the slot it is named after, so the two names have to be
    // changed together.
    void toastIsCentredAndBounded_data();
    void toastIsCentredAndBounded();
    void toastClosesItselfAfterItsTime();
    void toastNeedsAWindow();
    void messageboxReturnsTheChoice_data();
    void messageboxReturnsTheChoice();
    void floatMessageBoxAnswers_data();
    void floatMessageBoxAnswers();
    void sliderJumpsToTheClick_data();
    void sliderJumpsToTheClick();
    void viewerZooms();
    void viewerDragsALargeImage();
    void emptyEffectDrawsTheSourceUnchanged_data();
    void emptyEffectDrawsTheSourceUnchanged();
    void errorPanelOffersSkipAndReload();
};

void WidgetsTest::toastIsCentredAndBounded_data()
{
    // Each row streams its values in the order of these columns, and QFETCH later finds them by
    // the column's name and type.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("short") << "Please complete the interaction first"
                           << "";
    // 400 wide letters on one line are meant to run well past the 640 pixel bound checked in the
    // test, so this row shows that the width is capped even though the text does not wrap.
    QTest::newRow("too long for one line") << QString(400, 'W') << "player_toast";
}

void WidgetsTest::toastIsCentredAndBounded()
{
    QFETCH(QString, text);
    QFETCH(QString, objectName);
    QWidget window;
    window.resize(1000, 600);
    // The margins take 100 pixels from the left and 40 from the top, so the centre of the contents
    // moves from (499, 299) to (549, 319). A toast centred in the whole window would miss by 50
    // and 20 pixels, far more than the tolerance below.
    window.setContentsMargins(100, 40, 0, 0);
    window.show();
    ToastLabel::showMessage(text, &window, 2000, objectName);
    // showMessage() gives nothing back here, so the toast is looked up as a child of the window it
    // was shown on. The count of 1 also shows that one call makes one toast.
    const QList<ToastLabel *> toasts = window.findChildren<ToastLabel *>();
    QCOMPARE(toasts.size(), 1);
    ToastLabel *toast = toasts.first();
    QCOMPARE(toast->text(), text);
    QVERIFY(!toast->wordWrap());
    QVERIFY(toast->isVisible());
    QVERIFY(toast->width() <= 640);
    QVERIFY(toast->width() > 100);
    QCOMPARE(toast->objectName(), objectName);
    // Centred in the contents rectangle (100..999 × 40..599), not in the whole window.
    QVERIFY(qAbs(toast->geometry().center().x() - 549) <= 1);
    // Halving an odd or even size rounds differently, hence the allowance of one pixel on either
    // axis.
    QVERIFY(qAbs(toast->geometry().center().y() - 319) <= 1);
}

void WidgetsTest::toastClosesItselfAfterItsTime()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ToastLabel::showMessage("saved", &window, 100);
    // QPointer turns null when the toast is deleted, so the checks after its end never touch a
    // freed object.
    QPointer<ToastLabel> toast = window.findChild<ToastLabel *>();
    QVERIFY(toast);
    // Watching destroyed() asks for more than a hidden toast: the object itself has to go, or
    // toasts would pile up under a window that lives on.
    QSignalSpy gone(toast.data(), &QObject::destroyed);
    // Through what the event loop has to do at once, it stays; then its time ends it.
    QCoreApplication::processEvents();
    QVERIFY(toast && toast->isVisible());
    // The wait ends as soon as the toast is destroyed. The 5000 ms are only the upper limit for a
    // toast of 100 ms, to leave room for a slow machine.
    QVERIFY(gone.wait(5000));
    QVERIFY(toast.isNull());
}

void WidgetsTest::toastNeedsAWindow()
{
    // Precondition for the first half: with a null parent the active window is used, as the second
    // half shows, so an active window left over from elsewhere would change the outcome.
    QVERIFY(!QApplication::activeWindow());
    ToastLabel::showMessage("nowhere", nullptr, 100);
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().cbegin(),
                            QApplication::topLevelWidgets().cend(),
                            [](QWidget *w) { return qobject_cast<ToastLabel *>(w); }));

    QWidget window;
    window.show();
    // Activation can need a turn of the event loop, so the test waits for it; a toast asked for
    // earlier might find no active window and never appear.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ToastLabel::showMessage("here", nullptr, 100);
    // Nobody named this window in the call, so the toast being its child proves that the null
    // parent was replaced by the active window.
    QCOMPARE(window.findChildren<ToastLabel *>().size(), 1);
}

void WidgetsTest::messageboxReturnsTheChoice_data()
{
    // The set of buttons and the single button are different types. A value streamed into a row
    // must have exactly the type of its column, which is why the row with only Ok wraps it in
    // StandardButtons.
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QString>("renamed"); // the Ok button's text, when renamed
    QTest::addColumn<QMessageBox::StandardButton>("pressed"); // NoButton: Escape
    QTest::addColumn<QMessageBox::StandardButton>("expected");

    const QMessageBox::StandardButtons closeOk = QMessageBox::Close | QMessageBox::Ok;
    QTest::newRow("ok of close and ok")
        << closeOk << QMessageBox::Ok << "" << QMessageBox::Ok << QMessageBox::Ok;
    QTest::newRow("close of close and ok")
        << closeOk << QMessageBox::Ok << "" << QMessageBox::Close << QMessageBox::Close;
    QTest::newRow("renamed ok") << QMessageBox::StandardButtons(QMessageBox::Ok)
                                << QMessageBox::NoButton << "Known" << QMessageBox::Ok
                                << QMessageBox::Ok;
    // NoButton in the pressed column makes the test send the Escape key. Close is expected because
    // QMessageBox treats it as the rejecting button, although Ok is the default.
    QTest::newRow("escape") << closeOk << QMessageBox::Ok << "" << QMessageBox::NoButton
                            << QMessageBox::Close;
}

void WidgetsTest::messageboxReturnsTheChoice()
{
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QString, renamed);
    QFETCH(QMessageBox::StandardButton, pressed);
    QFETCH(QMessageBox::StandardButton, expected);

    // The box can be inspected only while warning() is running, so the lambda copies what it sees
    // into these locals and the comparisons wait until the call has returned.
    QString seenTitle;
    QString seenText;
    QString okText;
    bool defaultSeen = false;
    // warning() does not return until the box is answered. The timer therefore has to be set
    // before the call; it fires inside the box's own event loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        // For NoButton, button() finds nothing and gives null, so in that row the check passes
        // only if the box has no default button either.
        defaultSeen = box->defaultButton() == box->button(defaultButton);
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            okText = ok->text();
        if (pressed == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(pressed)->click();
    });
    // Keys are standard buttons, values their new texts. With an empty table the buttons are
    // expected to keep their usual texts, which is the case in the rows that rename nothing.
    QHash<int, QString> texts;
    if (!renamed.isEmpty())
        texts.insert(QMessageBox::Ok, renamed);
    const QMessageBox::StandardButton result = Messagebox::warning(
        nullptr, "Suggestion", "Please upgrade.", buttons, defaultButton, texts);
    QCOMPARE(result, expected);
    QCOMPARE(seenTitle, QString("Suggestion"));
    QCOMPARE(seenText, QString("Please upgrade."));
    QVERIFY(defaultSeen);
    if (!renamed.isEmpty())
        QCOMPARE(okText, renamed);
}

void WidgetsTest::floatMessageBoxAnswers_data()
{
    QTest::addColumn<QString>("press"); // a button's object name, or "return"
    QTest::addColumn<bool>("first");
    QTest::newRow("first button") << "first_btn" << true;
    QTest::newRow("second button") << "second_btn" << false;
    // Return is sent to the box, not to a button. The expected false is the value the second
    // button gives, so the second button is the default.
    QTest::newRow("return takes the default") << "return" << false;
}

void WidgetsTest::floatMessageBoxAnswers()
{
    QFETCH(QString, press);
    QFETCH(bool, first);
    QWidget view;
    view.resize(400, 300);
    // The view is the parent and deletes the box at the end of the test; the box must still exist
    // after its answer, because its visibility is checked last.
    auto *box = new FloatMessageBox(&view);
    box->setText("Please complete the interaction first?");
    box->setButtonTexts("Later on", "Go now");
    box->setGeometry(view.contentsRect());
    // A child counts as visible only while its parent is shown. Without this line the final check
    // that the box has hidden itself would pass for the wrong reason.
    view.show();
    box->show();
    QCOMPARE(box->findChild<QPushButton *>("first_btn")->text(), QString("Later on"));
    QCOMPARE(box->findChild<QPushButton *>("second_btn")->text(), QString("Go now"));
    QVERIFY(box->findChild<QLabel *>("message")->wordWrap());

    QSignalSpy clicked(box, &FloatMessageBox::clicked);
    if (press == "return")
        QTest::keyClick(box, Qt::Key_Return);
    else
        box->findChild<QPushButton *>(press)->click();
    // One answer must give one signal, whose argument is true for the first button and false for
    // the second.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toBool(), first);
    QVERIFY(!box->isVisible());
}

void WidgetsTest::sliderJumpsToTheClick_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("at"); // share of the length from the top or left
    QTest::addColumn<int>("expected");
    QTest::newRow("horizontal, three quarters") << int(Qt::Horizontal) << 0.75 << 75;
    QTest::newRow("horizontal, near the start") << int(Qt::Horizontal) << 0.1 << 10;
    // int(400 * 0.999) is 399, the last pixel inside a slider 400 long; a share of 1.0 would put
    // the click just outside it.
    QTest::newRow("horizontal, the end") << int(Qt::Horizontal) << 0.999 << 100;
    // A vertical slider has its maximum at the top, so a click at pixel 100 of 400 leaves three
    // quarters of the range below it: 75.
    QTest::newRow("vertical, a quarter from the top") << int(Qt::Vertical) << 0.25 << 75;
}

void WidgetsTest::sliderJumpsToTheClick()
{
    QFETCH(int, orientation);
    QFETCH(double, at);
    QFETCH(int, expected);
    Slider slider(Qt::Orientation(orientation), nullptr);
    slider.setRange(0, 100);
    // 40 differs from the expected value in each row, so a correct click always changes the value
    // and valueChanged has something to report.
    slider.setValue(40);
    if (orientation == Qt::Horizontal)
        slider.resize(400, 20);
    else
        slider.resize(20, 400);
    slider.show();
    // The spy starts after setValue(40), so it counts the click alone.
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    const QPoint point
        = orientation == Qt::Horizontal ? QPoint(int(400 * at), 10) : QPoint(10, int(400 * at));
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, point);
    // The handle has a width of its own, so the pixel clicked and the value need not match
    // exactly; two steps of 100 are allowed.
    QVERIFY2(qAbs(slider.value() - expected) <= 2, qPrintable(QString::number(slider.value())));
    // A single change means that the slider went straight to the clicked place instead of moving
    // there in page steps.
    QCOMPARE(changed.size(), 1);
}

void WidgetsTest::viewerZooms()
{
    ImageViewer viewer;
    viewer.resize(500, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QImage large(2000, 1000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    viewer.loadImage(large, "board");
    QCOMPARE(viewer.findChild<QLabel *>("caption")->text(), QString("board"));
    // The width decides the fit: 500 / 2000 is 0.25, while 400 / 1000 would allow 0.4. Whatever
    // frame or margin surrounds the picture takes a little more, so the zoom ends just under 0.25.
    const qreal fitted = viewer.zoom();
    QVERIFY(fitted < 0.25 && fitted > 0.2);

    viewer.zoomIn();
    QCOMPARE(viewer.zoom(), fitted * 1.25);
    // The first step out undoes the step in and the second goes one step below the fitted zoom.
    // QCOMPARE compares floating-point values with a tolerance, so rounding on the way does no
    // harm.
    viewer.zoomOut();
    viewer.zoomOut();
    QCOMPARE(viewer.zoom(), fitted / 1.25);
    // From about 0.2, some 21 steps of 1.25 reach 20; the remaining calls show that the zoom stays
    // at its upper limit.
    for (int i = 0; i < 100; ++i)
        viewer.zoomIn();
    QCOMPARE(viewer.zoom(), 20.0);
    viewer.showActualSize();
    QCOMPARE(viewer.zoom(), 1.0);

    QWidget *viewport = viewer.findChild<QGraphicsView *>("image_view")->viewport();
    // An angle delta of 120 is one notch of an ordinary wheel, and one notch must equal one
    // zoomIn() step: 1.0 becomes 1.25. The event goes to the viewport, where a graphics view
    // receives its wheel input.
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPoint(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    QCOMPARE(viewer.zoom(), 1.25);

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    viewer.loadImage(small, QString());
    QCOMPARE(viewer.zoom(), 1.0); // a small image is not enlarged
}

void WidgetsTest::viewerDragsALargeImage()
{
    ImageViewer viewer;
    viewer.resize(300, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    viewer.loadImage(image, QString());
    // At full size a 1000 pixel image is far larger than the 300 pixel viewer, which gives the
    // scroll bar the range that the drag needs.
    viewer.showActualSize();
    auto *view = viewer.findChild<QGraphicsView *>("image_view");
    const int before = view->horizontalScrollBar()->value();
    QWidget *viewport = view->viewport();
    // The last argument is the set of buttons held during the event: left while pressing and
    // moving, none once it is released.
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(150, 150), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(100, 150), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(100, 150), Qt::NoButton);
    // The picture follows the pointer. Dragging 100 pixels to the left, in two moves of 50,
    // therefore scrolls the view 100 pixels to the right.
    QCOMPARE(view->horizontalScrollBar()->value(), before + 100);
}

void WidgetsTest::emptyEffectDrawsTheSourceUnchanged_data()
{
    QTest::addColumn<bool>("pixmapItem");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("shapes") << false << 1.0;
    QTest::newRow("shapes, scaled view") << false << 1.5;
    QTest::newRow("pixmap") << true << 1.0;
}

void WidgetsTest::emptyEffectDrawsTheSourceUnchanged()
{
    QFETCH(bool, pixmapItem);
    QFETCH(qreal, scale);
    // Both pictures come from this one lambda, so the effect is the only thing that can make them
    // differ.
    const auto render = [&](bool withEffect) {
        QGraphicsScene scene(0, 0, 120, 90);
        QGraphicsItem *item = nullptr;
        if (pixmapItem) {
            QPixmap pixmap(40, 30);
            pixmap.fill(QColor(200, 30, 30));
            item = scene.addPixmap(pixmap);
        } else {
            // The pen is 3 wide and draws 1.5 beyond the rectangle on each side, so an effect that
            // cut its source at the rectangle's edge would be noticed.
            item = scene.addRect(0, 0, 50, 30, QPen(Qt::black, 3), QBrush(QColor(20, 120, 220)));
        }
        item->setPos(25, 20);
        if (withEffect)
            item->setGraphicsEffect(new EmptyGraphicsEffect);
        // scene.render() fits the scene into the whole image, so the image size sets the scale: at
        // 1.5 the 120 × 90 scene is drawn on 180 × 135 pixels. The proportions stay the same and
        // no border is left.
        QImage image(int(120 * scale), int(90 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter);
        return image;
    };
    const QImage plain = render(false);
    const QImage through = render(true);
    QVERIFY(plain != QImage(plain.size(), plain.format())); // something was drawn
    QCOMPARE(through, plain);
}

void WidgetsTest::errorPanelOffersSkipAndReload()
{
    QTemporaryDir dir;
    // setPixmap() is given a path, so the test needs a real picture on disk; the temporary
    // directory removes it afterwards.
    const QString picture = dir.filePath("error.png");
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QVERIFY(image.save(picture));

    WidgetErrorWidget panel;
    panel.setPixmap(picture);
    panel.setText("Can't load widget page.");
    // The label having the size of the saved image, 16 × 12, shows that the file was read and that
    // the picture was not scaled.
    QCOMPARE(panel.findChild<QLabel *>("picture")->pixmap(Qt::ReturnByValue).size(), QSize(16, 12));
    QCOMPARE(panel.findChild<QLabel *>("text")->text(), QString("Can't load widget page."));
    // Both signals are watched from the start, so that a button raising the wrong one, or both, is
    // caught. The panel is never shown; click() works without that.
    QSignalSpy skip(&panel, &WidgetErrorWidget::skipRequested);
    QSignalSpy reload(&panel, &WidgetErrorWidget::reloadRequested);
    panel.findChild<QPushButton *>("reload_btn")->click();
    QCOMPARE(reload.size(), 1);
    QCOMPARE(skip.size(), 0);
    panel.findChild<QPushButton *>("skip_btn")->click();
    QCOMPARE(skip.size(), 1);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it, as the next line does.
QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"

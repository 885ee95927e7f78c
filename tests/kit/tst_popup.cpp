/*
 * Runs AnimationDialogPopup over a host widget and checks where its layer starts, where it ends
 * and what is left afterwards. The pop-up moves the real dialog out of sight, lets the layer
 * animate in its place, and puts the dialog at its end position when the run finishes. The host
 * learns through DialogLayerEvent whether it is covered. Other tests break into the run with a
 * second start, a deletion or a resize, and the last checks the container's surface format and
 * widget attributes.
 */
#include "acceleratedwidgetcontainer.h"
#include "animationdialogpopup.h"
#include "animationdialogpopuplayer.h"
#include "runeventsfor.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Serves as a host and keeps the covered flags in the order they arrive. The cast is valid only
// because the event type is checked first.
class LayerEvents : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == DialogLayerEvent::kType)
            covered << static_cast<DialogLayerEvent *>(event)->covered;
        return QWidget::event(event);
    }
    QList<bool> covered;
};

} // namespace

// The dialog pop-up on its OpenGL layer, and the accelerated container's looks.
class PopupTest : public QObject
{
    Q_OBJECT

private slots:
    void motion_data();
    void motion();
    void oneDialogAtATime();
    void deletedInMidRun();
    void hostResizedDuringRise();
    void clearColor_data();
    void clearColor();
};

void PopupTest::motion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<int>("hostOffset");
    QTest::addColumn<QRect>("dialogAt");
    // The rise ends centred in the 800 x 600 host: (800 - 400) / 2 = 200 and (600 - 200) / 2 =
    // 200. The dialog keeps its own size.
    QTest::newRow("rise from the bottom")
        << 1 << 26 << QPoint(200, 200) << 0 << QRect(200, 200, 400, 200);
    // The slide fills the host, so the 400 x 200 dialog ends at 800 x 600, and the host's picture
    // ends 80 pixels to the left.
    QTest::newRow("slide in from the right")
        << 0 << 30 << QPoint(0, 0) << -80 << QRect(0, 0, 800, 600);
}

void PopupTest::motion()
{
    QFETCH(int, type);
    QFETCH(int, steps);
    QFETCH(QPoint, end);
    QFETCH(int, hostOffset);
    QFETCH(QRect, dialogAt);
    LayerEvents host;
    host.resize(800, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *dialog = new QWidget(&host);
    dialog->resize(400, 200);
    AnimationDialogPopup popup;
    QSignalSpy started(&popup, &AnimationDialogPopup::dialogPopupStarted);
    QSignalSpy finished(&popup, &AnimationDialogPopup::dialogPopupFinished);
    popup.startPopup(&host, dialog, DialogPopupType(type));
    AnimationDialogPopupLayer *layer = popup.layer();
    QVERIFY(layer && layer->isAnimating());
    // Both runs start just outside the host: the rise at its lower edge, y = 600, already centred
    // in x, and the slide at its right edge, x = 800.
    QCOMPARE(layer->position(), type == 1 ? QPoint(200, 600) : QPoint(800, 0));
    // While the layer plays, the real dialog is parked far outside the host.
    QCOMPARE(dialog->x(), 10000);
    // The host is told once, and already within startPopup(), as no event loop has run since.
    QCOMPARE(host.covered, QList<bool> { true });
    QVERIFY(finished.wait(5000));
    QCOMPARE(layer->steps(), steps);
    QCOMPARE(layer->position(), end);
    QCOMPARE(layer->alpha(), 255);
    QCOMPARE(layer->hostOffset(), hostOffset);
    QCOMPARE(dialog->geometry(), dialogAt);
    // After a rise the layer stays visible; after a slide it is hidden.
    QCOMPARE(layer->isVisible(), type == 1);
    // A full run sends dialogPopupFinished once and dialogPopupStarted not at all.
    QCOMPARE(started.count(), 0);
    QCOMPARE(finished.count(), 1);
}

void PopupTest::oneDialogAtATime()
{
    QWidget host;
    host.resize(300, 300);
    host.show();
    QPointer<QWidget> first = new QWidget(&host);
    AnimationDialogPopup popup;
    popup.startPopup(&host, first, DialogPopupRiseFromBottom);
    AnimationDialogPopupLayer *layer = popup.layer();
    auto *second = new QWidget(&host);
    popup.startPopup(&host, second, DialogPopupRiseFromBottom);
    // While the first dialog exists, a second start is turned away and the layer stays the same.
    QCOMPARE(popup.layer(), layer);
    // A null host must be harmless.
    popup.startPopup(nullptr, second, DialogPopupRiseFromBottom);
    // Once the first dialog is gone the pop-up is free again, and the next start makes a new
    // layer.
    delete first;
    popup.startPopup(&host, second, DialogPopupRiseFromBottom);
    QVERIFY(popup.layer() != layer);
}

// Neither the pop-up nor its layer leaves a step behind: the layer's timer dies with it.
void PopupTest::deletedInMidRun()
{
    LayerEvents host;
    host.resize(400, 400);
    host.show();
    auto *dialog = new QWidget(&host);
    auto *popup = new AnimationDialogPopup;
    QSignalSpy finished(popup, &AnimationDialogPopup::dialogPopupFinished);
    popup->startPopup(&host, dialog, DialogPopupRiseFromBottom);
    QPointer<AnimationDialogPopupLayer> layer = popup->layer();
    delete popup;
    // Deleting the pop-up uncovers the host at once. The layer itself goes later, so the next
    // check lets the event loop run.
    QCOMPARE(host.covered, (QList<bool> { true, false }));
    QTRY_VERIFY(!layer);

    auto *alone = new AnimationDialogPopupLayer(&host);
    alone->resize(400, 400);
    QSignalSpy ended(alone, &AnimationDialogPopupLayer::layerAnimationFinished);
    alone->startLayerAnimation(host.grab(), dialog->grab(), DialogPopupRiseFromBottom);
    delete alone;
    // A layer deleted in mid-run still reports its end, once and during the deletion, so whoever
    // waits for it is not left hanging.
    QCOMPARE(ended.count(), 1);
    QVERIFY(runEventsFor(60));
    // The pop-up, by contrast, sends no finish when it is deleted in mid-run.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(ended.count(), 1);
}

void PopupTest::hostResizedDuringRise()
{
    QWidget host;
    host.resize(600, 600);
    host.show();
    auto *dialog = new QWidget(&host);
    dialog->resize(200, 200);
    AnimationDialogPopup popup;
    QSignalSpy finished(&popup, &AnimationDialogPopup::dialogPopupFinished);
    popup.startPopup(&host, dialog, DialogPopupRiseFromBottom);
    // Resized after the start, so the end position has to be worked out again. The old host would
    // give (200, 200); the new one gives (800 - 200) / 2 = 300 and (400 - 200) / 2 = 100.
    host.resize(800, 400);
    QCOMPARE(popup.layer()->geometry(), QRect(0, 0, 800, 400));
    QVERIFY(finished.wait(5000));
    QCOMPARE(popup.layer()->position(), QPoint(300, 100));
    QCOMPARE(dialog->geometry(), QRect(300, 100, 200, 200));
}

void PopupTest::clearColor_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("onTop");
    QTest::newRow("see-through") << 128 << true;
    QTest::newRow("opaque") << 255 << false;
}

void PopupTest::clearColor()
{
    QFETCH(int, alpha);
    QFETCH(bool, onTop);
    AcceleratedWidgetContainer container;
    QCOMPARE(container.format().depthBufferSize(), 24);
    QCOMPARE(container.format().stencilBufferSize(), 8);
    // Until a clear colour is set, the container counts as opaque.
    QVERIFY(container.testAttribute(Qt::WA_OpaquePaintEvent));
    container.setClearColor(QColor(10, 20, 30, alpha));
    // The two attributes change places: an alpha below 255 puts the container on top and ends its
    // opaque painting, and 255 does the reverse.
    QCOMPARE(container.testAttribute(Qt::WA_AlwaysStackOnTop), onTop);
    QCOMPARE(container.testAttribute(Qt::WA_OpaquePaintEvent), !onTop);
}

QTEST_MAIN(PopupTest)
#include "tst_popup.moc"

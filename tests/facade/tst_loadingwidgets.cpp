// The loading mask's frames (a missing one included), its stopping and going on, and the
// failure widget's refresh button and message.
#include "retrywidget.h"
#include "stage/loadingwidget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using kivqplayer::LoadingWidget;
using kivqplayer::RetryWidget;

namespace {

// The %1 takes the frame number. The tests pass 3 as the last argument, and the ticks run through
// frames 1, 2, 3 and 0, so that argument is the highest frame number and a full round takes four
// ticks.
const QString kFrames = QStringLiteral(":/kivqplayer/style/images/player/loading/72px_%1.png");

// The colour of the picture shown, "none" without one.
QString shown(const LoadingWidget &mask)
{
    // The label must exist, since the lookup result is used unchecked. A null pixmap has no pixel
    // to read, hence the test before the colour.
    const QPixmap picture = mask.findChild<QLabel *>()->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return QStringLiteral("none");
    // One pixel in the middle stands for the whole frame: for a 36 by 36 picture it is the one at
    // (18, 18), given as "#rrggbb" so that frames compare as text.
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2).name();
}

// One tick of the frame timer, as its timeout would give it.
QString step(LoadingWidget &mask)
{
    // The direct connection runs the connected slots before the call returns, so the picture read
    // next is already the new one and no test waits out the interval.
    QMetaObject::invokeMethod(mask.findChild<QTimer *>(), "timeout", Qt::DirectConnection);
    return shown(mask);
}

} // namespace

// The slots share no members: each builds its own widgets, so they can run in any order. The mask
// tests fire ticks by hand or watch whether the timer is active; the failure widget tests find its
// children by object name.
class LoadingWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void framesInOrder();
    void goesOnWhereItStopped();
    void runsOnlyWhileShown();
    void refreshClosesThenAsks();
    void message();
};

void LoadingWidgetsTest::framesInOrder()
{
    LoadingWidget mask(kFrames, QSize(36, 36), 3);
    mask.show();
    mask.start();
    QCOMPARE(mask.findChild<QTimer *>()->interval(), 125);
    // Nothing before the first tick; then frame 1, the missing frame 2, and the wrap to 0.
    QCOMPARE(shown(mask), QString("none"));
    // No event loop runs between these steps, so the real timer cannot slip in a tick of its own
    // and shift the sequence.
    QStringList frames;
    for (int i = 0; i < 5; ++i)
        frames << step(mask);
    QCOMPARE(frames, QStringList({ "#00ff00", "none", "#0000ff", "#ff0000", "#00ff00" }));
    QCOMPARE(mask.findChild<QLabel *>()->pixmap(Qt::ReturnByValue).size(), QSize(36, 36));
}

void LoadingWidgetsTest::goesOnWhereItStopped()
{
    LoadingWidget mask(kFrames, QSize(36, 36), 3);
    mask.show();
    mask.start();
    QCOMPARE(step(mask), QString("#00ff00"));
    mask.stop();
    QVERIFY(!mask.findChild<QTimer *>()->isActive());
    QCOMPARE(shown(mask), QString("#00ff00"));
    // Starting again neither rewinds nor repeats: frame 1 was showing, so the next tick gives the
    // missing frame 2 and then frame 3.
    mask.start();
    QCOMPARE(step(mask), QString("none"));
    QCOMPARE(step(mask), QString("#0000ff"));
}

void LoadingWidgetsTest::runsOnlyWhileShown()
{
    QWidget window;
    auto *mask = new LoadingWidget(kFrames, QSize(36, 36), 3, &window);
    QTimer *timer = mask->findChild<QTimer *>();
    // A start on a hidden mask is remembered, not carried out: the timer begins with the first
    // show. After a stop, hiding and showing must not bring it back.
    mask->start();
    QVERIFY(!timer->isActive());
    window.show();
    QVERIFY(timer->isActive());
    // Hiding the window hides the mask with it.
    window.hide();
    QVERIFY(!timer->isActive());
    window.show();
    QVERIFY(timer->isActive());
    mask->stop();
    mask->hide();
    mask->show();
    QVERIFY(!timer->isActive());
}

void LoadingWidgetsTest::refreshClosesThenAsks()
{
    QWidget window;
    QPointer<RetryWidget> failure = new RetryWidget(QStringLiteral("Play exception"), &window);
    failure->setAttribute(Qt::WA_DeleteOnClose);
    window.show();
    auto *button = failure->findChild<QPushButton *>("retry_btn");
    QCOMPARE(button->text(), QString(" Refresh"));
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->iconSize(), QSize(20, 20));
    // The list checks two things at once: a single entry means the signal came once, and its false
    // means the widget was already closed by then.
    QList<bool> visibleWhenAsked;
    connect(failure, &RetryWidget::retryRequested, this,
            [&] { visibleWhenAsked << failure->isVisible(); });
    button->click();
    QCOMPARE(visibleWhenAsked, QList<bool>({ false }));
    // Deletion on close is deferred to the event loop, so the pointer clears only once events are
    // processed.
    QTRY_VERIFY(!failure);
}

void LoadingWidgetsTest::message()
{
    RetryWidget failure(QString(), nullptr);
    failure.resize(300, 400);
    failure.show();
    auto *label = failure.findChild<QLabel *>("label");
    auto *button = failure.findChild<QPushButton *>("retry_btn");
    QVERIFY(label->isHidden());
    QVERIFY(button->isVisible());

    // Forty times "word " makes 200 characters, too long for a 300 pixel wide widget without
    // wrapping to more than two lines.
    failure.setMessage(QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), "word "));
    QVERIFY(label->isVisible());
    QTRY_VERIFY(label->height() > 2 * label->fontMetrics().height());
    QVERIFY(label->geometry().right() < failure.width());
    // Label and button sit together in the middle.
    QVERIFY(label->geometry().bottom() < button->geometry().top());
    QVERIFY(qAbs(button->geometry().center().y() - failure.height() / 2) < 100);
}

QTEST_MAIN(LoadingWidgetsTest)
#include "tst_loadingwidgets.moc"

// The self-deleting toast frame and the transient text toast.
#include "toast.h"
#include "toastlabel.h"

#include <QtTest>

using namespace qcorvane;

class ToastsTest : public QObject
{
    Q_OBJECT

private slots:
    void toastEndsAfterItsTime_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("never shown") << false;
    }
    void toastEndsAfterItsTime()
    {
        QFETCH(bool, shown);
        QWidget window;
        // The toast's time runs from its making; showing it may take a while on a loaded machine.
        QElapsedTimer clock;
        clock.start();
        // The toast deletes itself; the QPointer turns null when it does, so the check after
        // processEvents() tells an early end from a timely one.
        QPointer<Toast> toast = new Toast(150, &window);
        if (shown) {
            window.show();
            toast->show();
        }
        QSignalSpy gone(toast.data(), &QObject::destroyed);
        QCoreApplication::processEvents();
        QVERIFY(toast);
        QVERIFY(gone.wait(5000));
        // 10 ms are allowed for early firing: Qt's coarse timers may be off by 5 per cent, which
        // is 7.5 ms of 150.
        QVERIFY(clock.elapsed() >= 140);
    }

    void toastKeepsItselfCentred_data()
    {
        QTest::addColumn<QSize>("watched");
        QTest::addColumn<QPoint>("position");
        // The toast is 100 by 50. For 301 by 201 the halves 100.5 and 75.5 become 101 and 76; for
        // 90 by 41, (90 - 100) / 2 is -5 and (41 - 50) / 2 = -4.5 goes up to -4.
        QTest::newRow("even") << QSize(300, 200) << QPoint(100, 75);
        QTest::newRow("halves go up") << QSize(301, 201) << QPoint(101, 76);
        QTest::newRow("smaller than the toast") << QSize(90, 41) << QPoint(-5, -4);
    }
    void toastKeepsItselfCentred()
    {
        QFETCH(QSize, watched);
        QFETCH(QPoint, position);
        QWidget window;
        window.resize(50, 50);
        // A minute outlasts the test, so the toast does not vanish before it is compared.
        auto *toast = new Toast(60000, &window);
        toast->resize(100, 50);
        // The toast follows the window as its event filter, so the filter has to be in place
        // before the resize it must see.
        window.installEventFilter(toast);
        window.resize(watched);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(toast->pos(), position);
    }

    void labelShowsWrappedAndCentred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("short") << "Saved"
                               << "";
        QTest::newRow("too long for one line")
            << QString(60, ' ').replace(" ", "word ") << "note_toast";
    }
    void labelShowsWrappedAndCentred()
    {
        QFETCH(QString, text);
        QFETCH(QString, objectName);
        QWidget window;
        window.resize(1000, 600);
        // The left and top margins move the contents off the window's own centre. Their centre is
        // (100 + 999) / 2 = 549 and (40 + 599) / 2 = 319, halves dropped.
        window.setContentsMargins(100, 40, 0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ToastLabel::showMessage(text, &window, 200, objectName);
        QPointer<ToastLabel> toast = window.findChild<ToastLabel *>();
        QVERIFY(toast);
        QVERIFY(toast->isVisible());
        QVERIFY(toast->wordWrap());
        QVERIFY(toast->width() <= 640);
        QCOMPARE(toast->objectName(), objectName);
        if (toast->fontMetrics().horizontalAdvance(text) > 640)
            QVERIFY(toast->height() > 2 * toast->fontMetrics().height());
        // Centred on the contents rectangle (100..999 × 40..599).
        QCOMPARE(toast->x(), 549 - toast->width() / 2);
        QCOMPARE(toast->y(), 319 - toast->height() / 2);
        QSignalSpy gone(toast.data(), &QObject::destroyed);
        QVERIFY(gone.wait(5000));
    }

    // Without a parent the toast goes to the active window. With none active it is not made at
    // all, for which the top-level widgets are searched, since a toast without a parent would be
    // among them.
    void labelNeedsAWindow()
    {
        QVERIFY(!QApplication::activeWindow());
        ToastLabel::showMessage("nowhere", nullptr, 100);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<ToastLabel *>(widget));

        QWidget window;
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ToastLabel::showMessage("here", nullptr, 100);
        QCOMPARE(window.findChildren<ToastLabel *>().size(), 1);
    }
};

QTEST_MAIN(ToastsTest)
#include "tst_toasts.moc"

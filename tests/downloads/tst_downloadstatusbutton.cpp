// The status button of a downloading row, read from what it paints: the picture of what a
// click does and the green ring of the share received.
#include "downloadstatusbutton.h"
#include "statuspictures.h"

#include <QApplication>
#include <QEvent>
#include <QtTest>

using qcorvane::DownloadStatusButton;

// The tests share no state: each makes its own 40 by 40 button, sets a status and a percent, and
// reads the result from the painted picture instead of from the button's fields.
class DownloadStatusButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // The ring column holds + where the arc covers a quarter point and - where it does not. One
    // percent is 3.6 degrees, so a share reaches 45 degrees only at 12.5 percent.
    void paintsItsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("icon");
        // Quarter points 45, 135, 225 and 315 degrees clockwise from twelve o'clock.
        QTest::addColumn<QString>("ring");
        QTest::newRow("downloading, below 0") << 3 << -5 << false << "paused"
                                              << "----";
        QTest::newRow("downloading, above 100") << 3 << 250 << false << "paused"
                                                << "++++";
        // Half is 180 degrees, past 45 and 135 but short of 225.
        QTest::newRow("paused at half") << 4 << 50 << false << "downloading"
                                        << "++--";
        // 80 percent is 288 degrees, so only the point at 315 stays bare.
        QTest::newRow("downloading 80") << 3 << 80 << false << "paused"
                                        << "+++-";
        QTest::newRow("downloading 1") << 3 << 1 << false << "paused"
                                       << "----";
        // A share of 40 percent would cover two points if this status drew a ring, which is why
        // the row does not pass 0.
        QTest::newRow("waiting has no ring") << 2 << 40 << false << "waiting"
                                             << "----";
        QTest::newRow("failure has no ring") << 6 << 70 << false << "failure"
                                             << "----";
        QTest::newRow("finished shows nothing") << 5 << 100 << false << ""
                                                << "----";
        QTest::newRow("nothing") << 0 << 0 << false << ""
                                 << "----";
        QTest::newRow("waiting, hovered") << 2 << 0 << true << "waiting_hover"
                                          << "----";
        // 30 percent is 108 degrees, past the first point and short of 135.
        QTest::newRow("downloading, hovered") << 3 << 30 << true << "paused_hover"
                                              << "+---";
        QTest::newRow("paused, hovered") << 4 << 0 << true << "downloading_hover"
                                         << "----";
        QTest::newRow("failure, hovered") << 6 << 0 << true << "failure_hover"
                                          << "----";
    }
    void paintsItsStatus()
    {
        QFETCH(int, status);
        QFETCH(int, percent);
        QFETCH(bool, hovered);
        QFETCH(QString, icon);
        QFETCH(QString, ring);
        DownloadStatusButton button;
        button.resize(40, 40);
        button.setStatus(status, percent);
        if (hovered) {
            // The event goes straight to the button and is handled before sendEvent returns, so
            // the test needs no real mouse and the hover is in place when the picture is taken.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(&button, &enter);
        }
        const StatusPicture picture(&button);
        QCOMPARE(picture.icon(), icon);
        QCOMPARE(picture.quarters(), ring);
        // The clamped share is kept for statuses without a ring too: -5 gives 0, 250 gives 100,
        // and waiting at 40 still gives 40.
        QCOMPARE(button.percent(), qBound(0, percent, 100));
    }

    // One percent is a short arc just right of twelve o'clock, nothing left of it.
    void theRingStartsAtTwelve()
    {
        DownloadStatusButton button;
        button.resize(40, 40);
        button.setStatus(3, 2);
        const StatusPicture picture(&button);
        // Two percent is an arc of 7.2 degrees: 3 lies inside it, 30 is beyond its end and -20 is
        // before its start.
        QVERIFY(picture.ringAt(3));
        QVERIFY(!picture.ringAt(-20));
        QVERIFY(!picture.ringAt(30));
    }

    void leavingDropsTheHoverPicture()
    {
        DownloadStatusButton button;
        button.resize(40, 40);
        button.setStatus(2, 0);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(StatusPicture(&button).icon(), QString("waiting"));
    }
};

QTEST_MAIN(DownloadStatusButtonTest)
#include "tst_downloadstatusbutton.moc"

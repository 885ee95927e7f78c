// The popup of a note's grabbed picture: what it shows, its delete button and its ground.
#include "imageaddwidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using qcorvane::ImageAddWidget;

// Feeds the popup enter and leave events directly, so no case depends on where the real pointer
// is, and reads its look back from a grab of its pixels. The two cases build their own widgets and
// share no state.
class ImageAddWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void deleteButtonOnlyWhileHovered()
    {
        QWidget parent;
        auto *popup = new ImageAddWidget(&parent);
        parent.show();
        // The button's isVisible() also needs the popup and its parent to be visible, so the hover
        // checks mean something only after this.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        auto *remove = popup->findChild<QPushButton *>("deleteImgBtn");
        QVERIFY(remove);
        QVERIFY(!remove->isVisible());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(popup, &enter);
        QVERIFY(remove->isVisible());
        QSignalSpy deleted(popup, &ImageAddWidget::deleteImg);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(deleted.size(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        QVERIFY(!remove->isVisible());
    }

    void showsThePictureOverItsGround()
    {
        ImageAddWidget popup;
        QCOMPARE(popup.size(), QSize(120, 84));
        QPixmap picture(240, 136);
        picture.fill(Qt::red);
        popup.setPixmap(picture);
        // An equal cache key shows that the popup hands back the pixmap it was given, not a scaled
        // copy.
        QCOMPARE(popup.pixmap().cacheKey(), picture.cacheKey());
        const QImage shown = popup.grab().toImage();
        // The picture fills the label below the pointer band; the pointer's tip is dark.
        QCOMPARE(QColor(shown.pixel(60, 40)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(8, 2)), QColor(0x36, 0x36, 0x36));
        QCOMPARE(qAlpha(shown.pixel(100, 1)), 0);
    }
};

QTEST_MAIN(ImageAddWidgetTest)
#include "tst_imageaddwidget.moc"

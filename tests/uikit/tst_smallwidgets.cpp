// The kit's small widgets as a user meets them.
#include "pushbutton.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qcorvane;

namespace {

// A one-colour picture file in dir, for the icons.
QString picture(const QTemporaryDir &dir, const QString &name, Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + ".png");
    return image.save(path) ? path : QString();
}

QRgb iconColour(const QAbstractButton &button)
{
    return button.icon().pixmap(16, 16).toImage().pixel(8, 8);
}

} // namespace

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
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
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->normalIcon(), normal);
        QCOMPARE(iconColour(*button), QColor(Qt::red).rgb());

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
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
        QVERIFY(!button.autoDefault());
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"

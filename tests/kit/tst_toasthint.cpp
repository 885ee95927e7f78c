/*
 * Shows toasts over plain parent widgets and follows them by the id that showToast() returns:
 * getToastHint() finds the widget while the id is live and gives null afterwards. The numbers
 * expected in ids() hold only if no toast was shown before it, so it has to stay first. A toast
 * ends by its timer, its close button, removeToast() or its parent's deletion. The first three
 * emit onToastHiden, with true for the timer alone, and the widget itself goes later, through the
 * event loop.
 */
#include "runeventsfor.h"
#include "toasthint.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Toast hints: their ids, where they stand, and each way they go.
class ToastHintTest : public QObject
{
    Q_OBJECT

private slots:
    void ids();
    void geometry_data();
    void geometry();
    void followsItsParent();
    void closesAfterItsTime();
    void closeButtonAndRemoval();
    void deletedWhileWaiting();
};

void ToastHintTest::ids()
{
    QWidget parent;
    QCOMPARE(ToastHint::showToast(&parent, "first"), 1);
    // No parent gives -1 and uses up no id: the next toast is 2.
    QCOMPARE(ToastHint::showToast(nullptr, "none"), -1);
    QCOMPARE(ToastHint::showToast(&parent, "second"), 2);
    QVERIFY(ToastHint::getToastHint(2));
    ToastHint::setToastVisible(2, false);
    QVERIFY(ToastHint::getToastHint(2)->isHidden());
    // Calls with an unknown id must simply do nothing.
    ToastHint::setToastVisible(77, true);
    ToastHint::removeToast(77);
}

void ToastHintTest::geometry_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("closable");
    QTest::addColumn<QString>("text");
    const QString longText = QStringLiteral("a rather long message ").repeated(12);
    QTest::newRow("top") << 0 << 5 << false << "Saved";
    QTest::newRow("centre") << 1 << 0 << false << "Saved";
    // The offset is added to y, so a negative one lifts a toast off the bottom: at a height of 40,
    // 300 - 40 - 20 is 240.
    QTest::newRow("bottom, raised") << 2 << -20 << false << "Saved";
    QTest::newRow("closable") << 1 << 0 << true << "Saved";
    QTest::newRow("wrapped") << 1 << 0 << false << longText;
}

void ToastHintTest::geometry()
{
    QFETCH(int, layout);
    QFETCH(int, offset);
    QFETCH(bool, closable);
    QFETCH(QString, text);
    QWidget parent;
    parent.resize(400, 300);
    const int id = ToastHint::showToast(&parent, text, false, 0, closable,
                                        ToastHint::ToastLayout(layout), offset);
    ToastHint *toast = ToastHint::getToastHint(id);
    QLabel *label = toast->findChild<QLabel *>(QStringLiteral("text"));
    // Text plus 52 by 28 without the button; the button adds 36 more; wrapping at 112 less
    // than the parent's width without it.
    const int extraWidth = closable ? 88 : 52;
    // Wrapping is at 400 - 52 - 60 = 288, or 252 with the button. The huge height keeps the
    // rectangle from limiting the text, and the label's own alignment goes in so that both are
    // measured alike.
    const QRect text_ = QFontMetrics(label->font())
                            .boundingRect(QRect(0, 0, 400 - extraWidth - 60, 99999),
                                          int(label->alignment()) | Qt::TextWordWrap, text);
    const int w = extraWidth + text_.width();
    const int h = 28 + text_.height();
    const int y = layout == 0 ? offset : layout == 1 ? (300 - h) / 2 + offset : 300 - h + offset;
    QCOMPARE(toast->geometry(), QRect((400 - w) / 2, y, w, h));
    QVERIFY(w <= 400 - 60);
    // isVisibleTo() is asked because the parent is never shown, so isVisible() would be false in
    // either case.
    QCOMPARE(toast->findChild<QWidget *>(QStringLiteral("close_area"))->isVisibleTo(toast),
             closable);
    ToastHint::removeToast(id);
}

void ToastHintTest::followsItsParent()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    const QString text = QStringLiteral("wraps when narrow ").repeated(8);
    const int id
        = ToastHint::showToast(&parent, text, false, 0, false, ToastHint::ToastLayoutCenter, 0);
    ToastHint *toast = ToastHint::getToastHint(id);
    const QRect before = toast->geometry();
    // The move marks the toast: it stays at the corner if a resize event with an unchanged size
    // does no new layout.
    toast->move(0, 0);
    QResizeEvent same(parent.size(), parent.size());
    QCoreApplication::sendEvent(&parent, &same);
    QCOMPARE(toast->pos(), QPoint(0, 0));
    parent.resize(800, 600);
    // Both centres are 399 for odd and even toast widths alike, as the integer divisions even out.
    QTRY_COMPARE(toast->geometry().center().x(), QRect(0, 0, 800, 600).center().x());
    QVERIFY(toast->height() < before.height());
    ToastHint::removeToast(id);
}

void ToastHintTest::closesAfterItsTime()
{
    QWidget parent;
    parent.resize(300, 200);
    const int id = ToastHint::showToast(&parent, "bye", true, 0);
    QPointer<ToastHint> toast = ToastHint::getToastHint(id);
    QSignalSpy hidden(toast.data(), &ToastHint::onToastHiden);
    QVERIFY(hidden.wait(3000));
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(hidden.first().first().toBool(), true);
    QTRY_VERIFY(!toast);
    QVERIFY(!ToastHint::getToastHint(id));
}

void ToastHintTest::closeButtonAndRemoval()
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    const int id = ToastHint::showToast(&parent, "closable", false, 0, true);
    QPointer<ToastHint> toast = ToastHint::getToastHint(id);
    QSignalSpy hidden(toast.data(), &ToastHint::onToastHiden);
    QTest::mouseClick(toast->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(hidden.first().first().toBool(), false);
    QTRY_VERIFY(!toast);
    QVERIFY(!ToastHint::getToastHint(id));

    const int kept = ToastHint::showToast(&parent, "kept", false, 0, false);
    toast = ToastHint::getToastHint(kept);
    QSignalSpy removed(toast.data(), &ToastHint::onToastHiden);
    ToastHint::removeToast(kept);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toBool(), false);
    // The id is given up at once, before the event loop has run, while the widget's own end may
    // come later.
    QVERIFY(!ToastHint::getToastHint(kept));
    QTRY_VERIFY(!toast);
}

void ToastHintTest::deletedWhileWaiting()
{
    auto *parent = new QWidget;
    const int id = ToastHint::showToast(parent, "gone with its parent", true, 20);
    QSignalSpy hidden(ToastHint::getToastHint(id), &ToastHint::onToastHiden);
    delete parent;
    QVERIFY(!ToastHint::getToastHint(id));
    // Events run well past the wait of 20, so a timer that had outlived the toast would fire here.
    QVERIFY(runEventsFor(80));
    QCOMPARE(hidden.count(), 0);
}

QTEST_MAIN(ToastHintTest)
#include "tst_toasthint.moc"

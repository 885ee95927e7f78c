// The message box run modally as its callers run it: its buttons in value order, their texts,
// the default button, the keys and the result.
#include "messagebox.h"
#include "titlebar.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest>

using namespace qcorvane;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

using Texts = QHash<int, QString>;
// The alias hides the comma in QHash<int, QString>, which the macro would read as a second
// argument.
Q_DECLARE_METATYPE(Texts)

namespace {

// Reads the texts in layout order, the order the user sees, where findChildren would give the
// order of parentage. A stretch has no widget, so widget() gives null, the cast passes null on and
// the item is skipped; a box without the named layout gives an empty list.
QStringList buttonTexts(const QWidget *box)
{
    QStringList texts;
    const auto *row = box->findChild<QLayout *>("button_layout");
    for (int i = 0; row && i < row->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
            texts.append(button->text());
    }
    return texts;
}

} // namespace

// The modal calls block in an event loop of their own, so a test queues a zero timer first and its
// callback acts on the open box from inside that loop. Code placed after the call would run too
// late, once the box had closed.
class MessageboxTest : public QObject
{
    Q_OBJECT

private slots:
    // A row with a click leaves keys empty and a row with keys leaves click empty, so one table
    // serves both ways of answering. A result of 0 stands for a box closed without a button.
    void boxAnswersTheUser_data()
    {
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("defaultText"); // empty: no default button
        QTest::addColumn<QString>("click"); // a button's text, or empty
        QTest::addColumn<QList<int>>("keys"); // pressed in order when nothing is clicked
        QTest::addColumn<int>("result");

        // Cancel is written first, but its value 0x400000 is above Retry's 0x80000, so Retry is
        // shown first. Ok is not in the set: neither its role as default nor its text may bring it
        // into the box.
        const auto cancelRetry = QMessageBox::Cancel | QMessageBox::Retry;
        QTest::newRow("value order, foreign default")
            << cancelRetry << QMessageBox::Ok << Texts { { QMessageBox::Ok, "Known" } }
            << QStringList { "Retry", "Cancel" } << ""
            << "Retry" << QList<int>() << int(QMessageBox::Retry);
        // A lone enumerator is a StandardButton; the wrapping gives it the flag type that the
        // column was declared with, which << checks at run time.
        QTest::newRow("custom text")
            << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
            << Messagebox::knownButtonText() << QStringList { "Known" } << "Known"
            << "Known" << QList<int>() << int(QMessageBox::Ok);
        QTest::newRow("empty custom text keeps the built-in one")
            << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::NoButton
            << Texts { { QMessageBox::Ok, "" } } << QStringList { "OK" } << ""
            << "OK" << QList<int>() << int(QMessageBox::Ok);
        // The three mnemonics are the letters Y, N and O. N belongs to No, so No to All is reached
        // by its o, and the letters are sent without Alt.
        const auto yesNo = QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll;
        QTest::newRow("Y") << yesNo << QMessageBox::No << Texts()
                           << QStringList { "&Yes", "&No", "N&o to All" } << "&No"
                           << "" << QList<int> { Qt::Key_Y } << int(QMessageBox::Yes);
        QTest::newRow("N") << yesNo << QMessageBox::No << Texts()
                           << QStringList { "&Yes", "&No", "N&o to All" } << "&No"
                           << "" << QList<int> { Qt::Key_N } << int(QMessageBox::No);
        QTest::newRow("O") << yesNo << QMessageBox::No << Texts()
                           << QStringList { "&Yes", "&No", "N&o to All" } << "&No"
                           << "" << QList<int> { Qt::Key_O } << int(QMessageBox::NoToAll);
        QTest::newRow("Return presses the default")
            << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Cancel << Texts()
            << QStringList { "OK", "Cancel" } << "Cancel"
            << "" << QList<int> { Qt::Key_Return } << int(QMessageBox::Cancel);
        // No button is the default: Return presses none, even the one focused.
        QTest::newRow("Return, foreign default")
            << cancelRetry << QMessageBox::Ok << Texts() << QStringList { "Retry", "Cancel" } << ""
            << "" << QList<int> { Qt::Key_Return, Qt::Key_Escape } << 0;
        QTest::newRow("Tab and Enter, no default")
            << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::NoButton << Texts()
            << QStringList { "OK", "Cancel" } << ""
            << "" << QList<int> { Qt::Key_Tab, Qt::Key_Enter, Qt::Key_Escape } << 0;
        // Y has no button to press in this box and must leave it open; Escape then closes it with
        // 0, not with the value of Cancel.
        QTest::newRow("Y without a Yes button, then Escape")
            << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Ok << Texts()
            << QStringList { "OK", "Cancel" } << "OK"
            << "" << QList<int> { Qt::Key_Y, Qt::Key_Escape } << 0;
    }
    void boxAnswersTheUser()
    {
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(Texts, texts);
        QFETCH(QStringList, shown);
        QFETCH(QString, defaultText);
        QFETCH(QString, click);
        QFETCH(QList<int>, keys);
        QFETCH(int, result);

        // As built, before Qt's dialog focus makes a focused button the default.
        {
            Messagebox box("Note", "Delete this note?", buttons, defaultButton, nullptr, texts);
            QCOMPARE(buttonTexts(&box), shown);
            QString seenDefault;
            for (QPushButton *button : box.findChildren<QPushButton *>("normal")) {
                if (button->isDefault())
                    seenDefault = button->text();
            }
            QCOMPARE(seenDefault, defaultText);
        }

        QWidget parent;
        parent.show();
        bool openAfterFirstKey = false;
        // This fires inside warning(), while the test's locals it refers to are still alive.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<Messagebox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QPushButton *button : box->findChildren<QPushButton *>("normal")) {
                if (button->text() == click)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            for (int key : qAsConst(keys)) {
                QTest::keyClick(box, Qt::Key(key));
                // Taken after the first key: a row with two or more keys expects that key to be
                // ignored, a row with one expects it to close the box.
                if (key == keys.first())
                    openAfterFirstKey = box->isVisible();
            }
            // Should the input not have closed the box, it is closed here, so warning() returns
            // and the comparison fails instead of the test hanging.
            if (box->isVisible())
                box->close();
        });
        QCOMPARE(Messagebox::warning(&parent, "Note", "Delete this note?", buttons, defaultButton,
                                     texts),
                 result);
        QCOMPARE(openAfterFirstKey, keys.size() > 1);
    }

    // Retry is the default here, yet leaving through the title bar's close button must give 0 and
    // not that default.
    void closingWithoutAButtonGivesZero()
    {
        QTimer::singleShot(0, this, [] {
            auto *box = QApplication::activeModalWidget();
            if (box)
                QTest::mouseClick(box->findChild<TitleBar *>()->findChild<QPushButton *>("close"),
                                  Qt::LeftButton);
        });
        QCOMPARE(Messagebox::question(nullptr, "Upload", "The picture did not upload.",
                                      QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry),
                 0);
    }

    void buttonsAreFoundBothWays()
    {
        Messagebox box("Title", "Text", QMessageBox::Save | QMessageBox::Discard,
                       QMessageBox::Save);
        QPushButton *save = box.getButton(QMessageBox::Save);
        QVERIFY(save);
        QCOMPARE(box.standardButton(save), QMessageBox::Save);
        QVERIFY(!box.getButton(QMessageBox::Ok));
        QPushButton foreign;
        QCOMPARE(box.standardButton(&foreign), QMessageBox::NoButton);
        // 0x200 lies below Ok, the lowest button value at 0x400, so there is no text for it.
        QCOMPARE(box.standardButtonText(QMessageBox::StandardButton(0x200)), QString());
        // Widgets and stretches join the row at the index given.
        auto *extra = new QPushButton("more");
        // The extra button goes to index 0, the null widget must add no item, and the stretch at 0
        // then moves the button to 1, which itemAt(1) checks below. Had null taken a place, the
        // button would stand at 2.
        box.insertWidget(0, extra);
        box.insertWidget(0, nullptr);
        box.insertStretch(0, 1);
        QCOMPARE(buttonTexts(&box), (QStringList { "more", "Save", "Discard" }));
        QCOMPARE(box.findChild<QLayout *>("button_layout")->itemAt(1)->widget(), extra);
        QCOMPARE(box.findChild<QLabel *>("text_label")->text(), QString("Text"));
    }
};

QTEST_MAIN(MessageboxTest)
#include "tst_messagebox.moc"

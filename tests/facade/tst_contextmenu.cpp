// The context menu's one entry: the note's text goes out, also an empty one, and the menu
// hides.
#include "contextmenu.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kivqplayer::ContextMenu;

class ContextMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void addNote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a selection") << "photosynthesis";
        QTest::newRow("nothing selected") << "";
    }

    void addNote()
    {
        QFETCH(QString, text);
        ContextMenu menu;
        menu.text = text;
        // Shown first, because a top-level widget that was never shown already reports isHidden(),
        // and the last check would then pass whatever the click did.
        menu.show();
        QSignalSpy requested(&menu, &ContextMenu::addNoteRequested);
        auto *button = menu.findChild<QPushButton *>("add_note");
        QCOMPARE(button->text(), QString("Add Note"));
        button->click();
        // Checked without waiting, so the request has to go out within click() itself; the empty
        // row also expects exactly one, carrying an empty string.
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().at(0).toString(), text);
        QVERIFY(menu.isHidden());
    }
};

QTEST_MAIN(ContextMenuTest)
#include "tst_contextmenu.moc"

/*
 * Replaces the line edit's context menu with an arrow menu. A menu request reaches showArrowMenu,
 * which fills the menu from menuItems, and a click comes back through runMenuItem as an index. The
 * order of menuItems and the cases of runMenuItem therefore have to agree.
 */
#include "platformlineeditbase.h"

#include "basewidgets.h"

#include <QApplication>
#include <QClipboard>

namespace {

constexpr int kArrowMenuKind = 6;

} // namespace

PlatformLineEditBase::PlatformLineEditBase(QWidget *parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QLineEdit::customContextMenuRequested, this,
            &PlatformLineEditBase::showArrowMenu);
}

PlatformLineEditBase::PlatformLineEditBase(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
}

// Must be called after construction: initImpl is pure virtual here, so the base constructor cannot
// reach the subclass's version.
void PlatformLineEditBase::init()
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    initImpl();
}

// Cut and Paste change the text and so also need a writable field; Copy works on a read-only one.
QList<QPair<QString, bool>> PlatformLineEditBase::menuItems() const
{
    const bool selected = hasSelectedText();
    const QClipboard *clipboard = QApplication::clipboard();
    const bool pastable = clipboard && !clipboard->text(QClipboard::Clipboard).isEmpty();
    return { { tr("Cut"), !isReadOnly() && selected },
             { tr("Copy"), selected },
             { tr("Paste"), !isReadOnly() && pastable },
             { tr("Select All"), !text().isEmpty() } };
}

void PlatformLineEditBase::showArrowMenu(const QPoint &pos)
{
    QWidget *top = window();
    ArrowMenu *menu
        = ArrowMenu::getArrowMenu(ArrowMenu::createArrowMenu(kArrowMenuKind, top, true));
    if (!menu)
        return;
    const auto items = menuItems();
    // The position in the list doubles as the item id that the click reports.
    for (int i = 0; i < items.size(); ++i) {
        menu->appendTextMenuItem(i, items.at(i).first);
        menu->enableMenuItem(i, items.at(i).second);
    }
    connect(menu, &ArrowMenu::onMenuItemClicked, this,
            [this](int, int index) { runMenuItem(index); });
    // The request arrives in the edit's coordinates and is converted through global ones to those
    // of the top-level window the menu was created on.
    menu->trackArrowMenu(top->mapFromGlobal(mapToGlobal(pos)), nullptr);
}

void PlatformLineEditBase::runMenuItem(int index)
{
    switch (index) {
    case 0:
        cut();
        break;
    case 1:
        copy();
        break;
    case 2:
        paste();
        break;
    case 3:
        selectAll();
        break;
    default:
        break;
    }
}

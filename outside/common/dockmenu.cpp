/*
 * Journals its own creation and otherwise leaves ownership to the parent.
 */
#include "dockmenu.h"

#include "journal.h"

#include <QWidget>

DockMenu::DockMenu(QWidget *parent)
    : QObject(parent)
{
    outside::Journal::record(QStringLiteral("common"), QStringLiteral("DockMenu::DockMenu"));
}

/*
 * Builds a frame filled by a single button and forwards its click as a signal.
 */
#include "contextmenu.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kivqplayer {

ContextMenu::ContextMenu(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *addNote = new QPushButton(tr("Add Note"), this);
    addNote->setObjectName(QStringLiteral("add_note"));
    addNote->setFlat(false);
    addNote->setDefault(false);
    layout->addWidget(addNote);
    // text is read at the click, so the value set last is sent.
    connect(addNote, &QPushButton::clicked, this, [this] {
        emit addNoteRequested(text);
        hide();
    });
}

} // namespace kivqplayer

#pragma once

#include <QFrame>
#include <QString>

namespace kivqplayer {

// The menu over a text selection on the stage, with its one entry "Add Note". The view sets
// text to the selection before it shows the menu. GUI thread only.
class ContextMenu : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(ContextMenu)

public:
    explicit ContextMenu(QWidget *parent = nullptr);

    // What a note would be about; may be empty.
    QString text;

signals:
    // The menu hides itself after it.
    void addNoteRequested(const QString &text);
};

} // namespace kivqplayer

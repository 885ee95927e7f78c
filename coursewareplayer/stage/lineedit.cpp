/*
 * Adds clicks and focus changes to QLineEdit as signals, each sent after the base class has
 * handled the event, so receivers meet an up-to-date editor.
 */
#include "lineedit.h"

namespace kivqplayer {

LineEdit::LineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void LineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    emit clicked();
}

void LineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit focusIn();
}

void LineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit focusOut();
}

} // namespace kivqplayer

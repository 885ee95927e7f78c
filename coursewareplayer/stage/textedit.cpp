/*
 * Extends the Qt editor with size reports, character geometry and mouse and focus rules that
 * depend on its mode. While text interaction is off, mouse events are ignored so that they travel
 * on to what lies beneath; while it is read-only, focus events stop here. Html can be loaded
 * silently through setHtml2, and characterRect turns a document position into viewport coordinates
 * by way of the block's layout and the scroll position.
 */
#include "textedit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

namespace kivqplayer {

TextEdit::TextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    // This governs what a user pastes or drops; html set from code keeps its formats.
    setAcceptRichText(false);
    setReadOnly(true);
    // Tied to the layout of the present document, so a document or layout set later would need its
    // own connection.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TextEdit::documentSizeChanged);
}

void TextEdit::setDocumentMargin(double margin)
{
    document()->setDocumentMargin(margin);
}

double TextEdit::documentIdealWidth() const
{
    return document() ? document()->idealWidth() : 0.0;
}

QSize TextEdit::documentSize() const
{
    const QTextDocument *doc = document();
    const QAbstractTextDocumentLayout *layout = doc ? doc->documentLayout() : nullptr;
    if (!layout)
        return QSize(0, 0);
    const QSizeF size = layout->documentSize();
    return QSize(qRound(size.width()), int(2 * doc->documentMargin() + qRound(size.height())));
}

QSize TextEdit::sizeHint() const
{
    return documentSize();
}

QSize TextEdit::minimumSizeHint() const
{
    return documentSize();
}

// The first paragraph decides for the whole document.
bool TextEdit::isRightToLeft() const
{
    const QTextBlock first = document()->firstBlock();
    return first.isValid() && first.textDirection() == Qt::RightToLeft;
}

void TextEdit::blockVScrollBarSignals(bool block)
{
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        verticalScrollBar()->blockSignals(block);
}

void TextEdit::setHtml2(const QString &html)
{
    // The former states are kept and put back, so a caller that had already blocked the signals,
    // as assignText does, finds them still blocked.
    const bool editBlocked = blockSignals(true);
    const bool guardBar = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool barBlocked = guardBar && verticalScrollBar()->blockSignals(true);
    setHtml(html);
    if (guardBar)
        verticalScrollBar()->blockSignals(barBlocked);
    blockSignals(editBlocked);
}

QRectF TextEdit::characterRect(int position, QRectF *lineRect) const
{
    const QTextDocument *doc = document();
    // characterCount() includes the final paragraph separator, so the position just behind the
    // last character is valid, and an empty document accepts 0.
    if (position < 0 || position >= doc->characterCount() || !doc->firstBlock().isValid())
        return QRectF(0, 0, 0, 0);
    // A cursor of its own leaves the reader's selection alone; the const_cast serves reading only.
    QTextCursor cursor(const_cast<QTextDocument *>(doc));
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(isRightToLeft() ? QTextCursor::Left : QTextCursor::Right,
                        QTextCursor::MoveAnchor, position);
    const QTextBlock block = cursor.block();
    const QTextLayout *layout = block.layout();
    const int inBlock = cursor.position() - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return QRectF(0, 0, 0, 0);
    const QScrollBar *bar = verticalScrollBar();
    // For a block at 200 with the bar at 50 the offset is 150, so a line at 20 within the block
    // lies at 170.
    const double offset = layout->position().y() - (bar ? bar->value() : 0);
    if (lineRect) {
        const QRectF whole = line.rect();
        QRectF natural = line.naturalTextRect();
        // Left, top and bottom come from the whole line and the right edge from the text, so the
        // rectangle ends where the text does.
        natural.setLeft(whole.left());
        natural.setTop(whole.top() + offset);
        natural.setBottom(whole.bottom() + offset);
        *lineRect = natural;
    }
    return QRectF(doc->documentMargin() + line.cursorToX(inBlock), line.y() + offset, 1.0,
                  line.height());
}

void TextEdit::mousePressEvent(QMouseEvent *event)
{
    if (textInteractionFlags() == Qt::NoTextInteraction)
        event->ignore();
    else
        QTextEdit::mousePressEvent(event);
}

void TextEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (textInteractionFlags() == Qt::NoTextInteraction)
        event->ignore();
    else
        QTextEdit::mouseMoveEvent(event);
}

void TextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (textInteractionFlags() == Qt::NoTextInteraction) {
        event->ignore();
    } else {
        QTextEdit::mouseReleaseEvent(event);
        // Sent after the base class has handled the release, so a receiver reads the final
        // selection.
        emit mouseReleased();
    }
    if (!isReadOnly())
        emit clicked();
}

void TextEdit::focusInEvent(QFocusEvent *event)
{
    if (isReadOnly())
        return;
    QTextEdit::focusInEvent(event);
    emit focusIn();
}

void TextEdit::focusOutEvent(QFocusEvent *event)
{
    if (isReadOnly())
        return;
    QTextEdit::focusOutEvent(event);
    emit focusOut();
}

} // namespace kivqplayer

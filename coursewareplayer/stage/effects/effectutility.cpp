/*
 * Reads character formats out of a text editor one position at a time and tests whether they agree
 * in background or foreground colour; both tests share one comparison and differ only in the brush
 * property they pass.
 */
#include "effectutility.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace kivqplayer::effect_utility {

namespace {

bool isSameColor(const QList<QTextCharFormat> &formats, QColor *color, int brush)
{
    if (formats.isEmpty())
        return true;
    // Only the brush's colour counts, not its style.
    const QColor first = formats.first().brushProperty(brush).color();
    for (const QTextCharFormat &format : formats) {
        if (format.brushProperty(brush).color() != first)
            return false;
    }
    if (color)
        *color = first;
    return true;
}

} // namespace

QList<QTextCharFormat> getTextCharFormats(QTextEdit *edit, int start, int end)
{
    QList<QTextCharFormat> formats;
    if (!edit || start < 0 || start >= end)
        return formats;
    QTextDocument *document = edit->document();
    const int count = document->characterCount();
    // The count includes the closing paragraph separator, so "abc" has 4 and its last position is
    // 3; a range of 1 to 10 reads positions 1, 2 and 3.
    const int last = count - 1;
    const bool rightToLeft = document->firstBlock().textDirection() == Qt::RightToLeft;
    const QTextCursor::MoveOperation forward = rightToLeft ? QTextCursor::Left : QTextCursor::Right;
    QTextCursor cursor(document);
    for (int position = qMin(start, last); position < qMin(end, count); ++position) {
        cursor.setPosition(position);
        // charFormat() describes the character before the cursor, hence the step forward first; in
        // right-to-left text, forward is to the left.
        cursor.movePosition(forward, QTextCursor::KeepAnchor);
        formats.append(cursor.charFormat());
    }
    return formats;
}

bool isSameBackgroundColor(const QList<QTextCharFormat> &formats, QColor *color)
{
    return isSameColor(formats, color, QTextFormat::BackgroundBrush);
}

bool isSameForegroundColor(const QList<QTextCharFormat> &formats, QColor *color)
{
    return isSameColor(formats, color, QTextFormat::ForegroundBrush);
}

} // namespace kivqplayer::effect_utility

#pragma once

#include <QList>
#include <QTextCharFormat>

class QColor;
class QTextEdit;

// The character formats of a letter range, for the effects that test what a text shows.
namespace kivqplayer::effect_utility {

// One format per character of [start, min(end, character count)), in document order, each
// read from the character after the position in the writing direction of the first block;
// empty when start < 0 or start >= end. A start past the end reads the last position.
QList<QTextCharFormat> getTextCharFormats(QTextEdit *edit, int start, int end);
// Whether every format has the first one's background (foreground) colour, which then goes
// into `color` when it is not null; true for no formats, leaving `color` alone.
bool isSameBackgroundColor(const QList<QTextCharFormat> &formats, QColor *color);
bool isSameForegroundColor(const QList<QTextCharFormat> &formats, QColor *color);

} // namespace kivqplayer::effect_utility

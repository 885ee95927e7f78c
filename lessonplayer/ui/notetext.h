#pragma once

#include <QString>

class QFont;

namespace qcorvane {

// A time point of a note as minutes and seconds, each at least two digits: 125 reads 02:05.
QString noteTimeText(int seconds);

// A note's text as its read-only view shows it at a width.
struct FoldedNoteText
{
    QString shown; // cut after the third line and ended with "..." when folded
    int height = 0; // whole pixels of the lines shown
    bool foldable = false; // the text has more than three lines
};

// Lays text out as plain text in font at width; folded, only the first three lines are shown
// and the last of them ends in "...", as wide at least as "..." in font.
FoldedNoteText foldNoteText(const QString &text, const QFont &font, qreal width, bool folded);

} // namespace qcorvane

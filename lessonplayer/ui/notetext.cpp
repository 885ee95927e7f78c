#include "notetext.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace qcorvane {

namespace {

constexpr int kFoldedLines = 3;
const QString kEllipsis = QStringLiteral("...");

// Ends a text cut after its third line with "...": in place of the paragraph break that ended
// it, or of as many last characters as are at least as wide as "...".
QString ellipsised(const QString &cut, const QFontMetricsF &metrics)
{
    if (cut.isEmpty())
        return cut;
    if (cut.endsWith(QLatin1Char('\n')))
        return cut.left(cut.size() - 1) + kEllipsis;
    const qreal wanted = metrics.horizontalAdvance(kEllipsis);
    int start = cut.size() - 1;
    while (start > 0 && cut.at(start) != QLatin1Char('\n')
           && metrics.horizontalAdvance(cut.mid(start)) < wanted)
        --start;
    return cut.left(start) + kEllipsis;
}

// The position of the nth line break of text, -1 when it has fewer.
int nthBreak(const QString &text, int n)
{
    int at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(QLatin1Char('\n'), at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

} // namespace

QString noteTimeText(int seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

FoldedNoteText foldNoteText(const QString &text, const QFont &font, qreal width, bool folded)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    // Folded, nothing past the fourth paragraph is shown or needed to know that the text folds.
    const int fourthBreak = folded ? nthBreak(text, kFoldedLines + 1) : -1;
    document.setPlainText(fourthBreak < 0 ? text : text.left(fourthBreak));
    // The lines exist once the document has been laid out.
    document.documentLayout()->documentSize();
    FoldedNoteText result;
    result.shown = text;
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int blockLines = layout->lineCount();
        const int counted = folded ? qBound(0, kFoldedLines - lines, blockLines) : blockLines;
        for (int i = 0; i < counted; ++i)
            result.height = int(result.height + layout->lineAt(i).height());
        lines += blockLines;
        if (lines <= kFoldedLines)
            continue;
        result.foldable = true;
        if (!folded)
            continue;
        // The fourth line starts inside this block, or this block itself when the three lines
        // before it filled the earlier ones.
        const int fourth = blockLines - (lines - kFoldedLines);
        const int cutAt = block.position() + layout->lineAt(fourth).textStart();
        result.shown = ellipsised(text.left(cutAt), QFontMetricsF(font));
        break;
    }
    return result;
}

} // namespace qcorvane

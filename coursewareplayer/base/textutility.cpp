/*
 * Rewrites rich-text HTML and draws single frames of text animations in a QTextEdit. The effect
 * functions take a character range and mostly a progress from 0 to 1, and change the document's
 * character formats directly. Those that must keep each stretch's own colour go through
 * changeEachRun; those that set one format for the whole range go through a clamped cursor.
 * Nothing is remembered between calls except in the document itself, where an alpha of 1 marks
 * hidden text and 3 an empty blank, so the order of calls matters.
 */
#include "textutility.h"

#include "model/effect.h"

#include <QList>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <cmath>
#include <functional>

namespace kivqbase::text_utility {

namespace {

// These alphas are states as well as looks: setTextFillEffect tells hidden text from a blank by
// the exact value, so they must stay different from each other and from 255.
constexpr int kHiddenAlpha = 1;
constexpr int kEmptyBlankAlpha = 3;

QColor blankUnderline()
{
    return QColor(51, 51, 51, 255);
}

// 0 and 0 together stand for no range; 0 to 5 is a range, as one end differs from 0.
bool hasLetterRange(const kiv::Effect &effect)
{
    return effect.startLetter != 0 || effect.endLetter != 0;
}

// Rewrites the value of every style attribute; text between tags is never touched (its
// quotes are entities).
void rewriteStyles(QString &html, const std::function<QString(const QString &)> &rewrite)
{
    static const QRegularExpression s_style(QStringLiteral("style=\"([^\"]*)\""));
    // Built apart from html because the match offsets refer to the unchanged text; html is
    // replaced at the end.
    QString out;
    int copied = 0;
    auto matches = s_style.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += html.midRef(copied, match.capturedStart(1) - copied);
        out += rewrite(match.captured(1));
        copied = match.capturedEnd(1);
    }
    out += html.midRef(copied);
    html = out;
}

int lastPosition(const QTextEdit *edit)
{
    // The count includes the final paragraph separator, behind which no cursor can stand. An empty
    // document has a count of 1, so its last position is 0.
    return edit->document()->characterCount() - 1;
}

bool isBadRange(int start, int end)
{
    // An empty range, start equal to end, is allowed.
    return start < 0 || end < start;
}

QTextCursor selection(QTextEdit *edit, int start, int end)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

QTextCursor clampedSelection(QTextEdit *edit, int start, int end)
{
    // QTextCursor ignores a position outside the document, which would leave a wrong selection;
    // both ends are therefore pulled back to the last position.
    const int last = lastPosition(edit);
    return selection(edit, qMin(start, last), qMin(end, last));
}

QColor foregroundOf(const QTextEdit *edit, const QTextCharFormat &format)
{
    // Text without a colour of its own is drawn in the palette's text colour, so that is the
    // colour to start from.
    const QBrush brush = format.foreground();
    return brush.style() == Qt::NoBrush ? edit->palette().color(QPalette::Text) : brush.color();
}

struct FormatRun
{
    int start;
    int end;
    QTextCharFormat format;
};

// The stretches of one character format within [start, end), collected before anything is
// changed, since merging formats splits and joins the document's fragments.
QList<FormatRun> formatRuns(const QTextDocument *document, int start, int end)
{
    QList<FormatRun> runs;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the range: one covering 4 to 10 gives 6 to 10 when the range
            // starts at 6.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({ from, to, fragment.charFormat() });
        }
    }
    return runs;
}

// Merges what `change` makes of each run's format into [start, min(end, character count)),
// with the editor's signals blocked.
void changeEachRun(QTextEdit *edit, int start, int end,
                   const std::function<bool(const QTextCharFormat &, QTextCharFormat *)> &change)
{
    if (isBadRange(start, end))
        return;
    const QSignalBlocker blocker(edit);
    QTextDocument *document = edit->document();
    const int stop = qMin(end, document->characterCount());
    QTextCursor cursor(document);
    // Groups the merges into one undo step. Merging formats leaves the text's length alone, so the
    // positions collected beforehand stay valid throughout the loop.
    cursor.beginEditBlock();
    for (const FormatRun &run : formatRuns(document, start, stop)) {
        QTextCharFormat merged;
        // A change that returns false leaves its run untouched.
        if (!change(run.format, &merged))
            continue;
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(merged);
    }
    cursor.endEditBlock();
}

// Gives the whole range one format, keeping the properties that format does not set. Unlike
// changeEachRun, it leaves the editor's signals on.
void mergeClamped(QTextEdit *edit, int start, int end, const QTextCharFormat &format)
{
    if (isBadRange(start, end))
        return;
    clampedSelection(edit, start, end).mergeCharFormat(format);
}

int boundedAlpha(int alpha)
{
    // Never gives 0, so text faded out completely ends at the hidden mark that setTextFillEffect
    // looks for.
    if (alpha < 2)
        return kHiddenAlpha;
    return alpha > 254 ? 255 : alpha;
}

} // namespace

void displaceVerticalAlign(QString &html, const QString &align, bool)
{
    // The declaration must open the style or follow a ";", so a longer property name ending in the
    // same words does not match. The align text is escaped because it goes into a pattern.
    const QRegularExpression declaration(
        QStringLiteral("(^|;)(\\s*)(vertical-align\\s*:\\s*%1\\s*(;|$))")
            .arg(QRegularExpression::escape(align)));
    static const QRegularExpression s_fontSize(QStringLiteral("(^|;)\\s*font-size\\s*:"));
    rewriteStyles(html, [&](const QString &style) {
        const QRegularExpressionMatch match = declaration.match(style);
        // A size already given in the style wins. Otherwise, with align "super", "color:red;
        // vertical-align:super;" becomes "color:red; font-size:10px; vertical-align:super;".
        if (!match.hasMatch() || s_fontSize.match(style).hasMatch())
            return style;
        QString rewritten = style;
        rewritten.insert(match.capturedStart(3), QStringLiteral("font-size:10px; "));
        return rewritten;
    });
}

void displacePlayerLineHeight(QString &html)
{
    // Turns "line-height:24px;" into "line-height:24; -qt-line-height-type: fixed;", the second
    // being Qt's own property. Heights in other units, such as per cent, do not match and stay.
    static const QRegularExpression s_pixels(
        QStringLiteral("(line-height\\s*:\\s*[0-9]*\\.?[0-9]+)px\\s*(;|$)"));
    rewriteStyles(html, [](const QString &style) {
        QString rewritten = style;
        rewritten.replace(s_pixels, QStringLiteral("\\1; -qt-line-height-type: fixed;"));
        return rewritten;
    });
}

// Goes by the kind alone, whereas the two functions below also look at the letter range. The range
// test relies on the enum's order: a kind inserted between its two ends is included.
bool isPartTextEffect(int kind)
{
    using E = kiv::Effect;
    // The text colour and style kinds and the fades of the other classes are numbered in a row.
    return kind == E::FadeIn || kind == E::FadeInAtOnce || kind == E::TextFill || kind == E::Spark
        || (kind >= E::TextColourChange && kind <= E::FadeOutAtOnce);
}

bool isPartTextEnterEffect(const kiv::Effect &effect)
{
    // A fill counts even without a letter range; a fade without one does not count as a part-text
    // effect here.
    if (effect.action == kiv::Effect::TextFill)
        return true;
    return (effect.action == kiv::Effect::FadeIn || effect.action == kiv::Effect::FadeInAtOnce)
        && hasLetterRange(effect);
}

bool isPartTextOutEffect(const kiv::Effect &effect)
{
    return (effect.action == kiv::Effect::FadeOut || effect.action == kiv::Effect::FadeOutAtOnce)
        && hasLetterRange(effect);
}

QString selectedHtml(QTextEdit *edit, int start, int end)
{
    if (isBadRange(start, end))
        return QString();
    return QTextDocumentFragment(clampedSelection(edit, start, end)).toHtml();
}

// The insertion replaces the selected text, or just inserts when start equals end. The length may
// change, so positions behind the range must be worked out again afterwards.
void replaceHtml(QTextEdit *edit, int start, int end, const QString &html)
{
    if (isBadRange(start, end))
        return;
    clampedSelection(edit, start, end).insertHtml(html);
}

// Each run keeps its own red, green and blue. The alpha is used as given, so callers bound it to
// 0..255 first.
void setTextForegroundAlpha(QTextEdit *edit, int start, int end, int alpha)
{
    changeEachRun(edit, start, end,
                  [edit, alpha](const QTextCharFormat &format, QTextCharFormat *merged) {
                      QColor colour = foregroundOf(edit, format);
                      colour.setAlpha(alpha);
                      merged->setForeground(colour);
                      return true;
                  });
}

void setTextFadeEffect(QTextEdit *edit, int start, int end, int kind, double progress)
{
    const bool atEnd = qFuzzyCompare(progress, 1.0);
    // Other kinds leave the text hidden. At progress 0.25, FadeIn gives an alpha of 63 and FadeOut
    // 191.
    int alpha = kHiddenAlpha;
    if (kind == kiv::Effect::FadeIn)
        alpha = int(255 * progress);
    else if (kind == kiv::Effect::FadeInAtOnce)
        alpha = atEnd ? 255 : kHiddenAlpha;
    else if (kind == kiv::Effect::FadeOut || kind == kiv::Effect::FadeOutAtOnce)
        alpha = atEnd ? kHiddenAlpha : int((1 - progress) * 255);
    setTextForegroundAlpha(edit, start, end, boundedAlpha(alpha));
}

// Later steps only reveal text from the start and hide nothing, so a run has to begin with a call
// at progress 0, which hides everything.
void setTextTypewriteEffect(QTextEdit *edit, int mode, double progress)
{
    const int count = edit->document()->characterCount();
    if (qFuzzyIsNull(progress))
        return setTextForegroundAlpha(edit, 0, count, kHiddenAlpha);
    // Mode 0 goes by characters: 20 of them at 0.5 show the first 10. Other modes go by words.
    if (mode == 0)
        return setTextForegroundAlpha(edit, 0, int(count * progress), 255);
    QList<int> words;
    QTextCursor cursor(edit->document());
    while (cursor.movePosition(QTextCursor::NextWord)) {
        // A cursor that no longer advances would otherwise keep the loop going for ever.
        if (!words.isEmpty() && words.last() == cursor.position())
            break;
        words.append(cursor.position());
    }
    if (words.isEmpty())
        return;
    // Each entry is where a step to the next word lands, so index 0 already shows the first word.
    // At progress 1 the index would equal the size, hence the cap.
    const int reached = qMin(int(words.size() * progress), words.size() - 1);
    setTextForegroundAlpha(edit, 0, words.at(reached), 255);
}

void setTextSparkEffect(QTextEdit *edit, int start, int end, double progress)
{
    // Falls from full to hidden and rises again: 255 at 0, 127 at 0.25, 0 raised to 1 at 0.5, and
    // 255 at 1.
    const int alpha = int(std::abs(progress - 0.5) * 2 * 255);
    setTextForegroundAlpha(edit, start, end, qBound(1, alpha, 255));
}

void setTextColorEffect(QTextEdit *edit, int start, int end, const QString &colour, double progress)
{
    if (isBadRange(start, end))
        return;
    QTextCursor cursor = clampedSelection(edit, start, end);
    // One start colour serves the whole range, taken from the format at the cursor's end. It is
    // read anew on each call, so the result depends on the colour the text has by then.
    const QColor from = foregroundOf(edit, cursor.charFormat());
    const QColor to(colour);
    // Works in both directions: from 200 to 0 at 0.25 gives 150.
    const auto step = [progress](int a, int b) { return a + int((b - a) * progress); };
    QTextCharFormat format;
    format.setForeground(QColor(step(from.red(), to.red()), step(from.green(), to.green()),
                                step(from.blue(), to.blue()), step(from.alpha(), to.alpha())));
    cursor.mergeCharFormat(format);
}

void setTextBackgroundColorEffect(QTextEdit *edit, int start, int end, const QString &colour,
                                  double progress)
{
    QColor background(colour);
    // Scales the colour's own alpha, so an opaque colour at 0.5 gets 127 and a translucent one
    // never exceeds its own value.
    background.setAlpha(int(background.alpha() * progress));
    QTextCharFormat format;
    format.setBackground(background);
    mergeClamped(edit, start, end, format);
}

void setTextUnderlineEffect(QTextEdit *edit, int start, int end, double progress)
{
    // Rounds to whole characters: 10 at 0.25 make 2.5, so 3 are underlined. A reversed range gives
    // a negative count, which mergeClamped then rejects.
    const long underlined = std::lround((end - start) * progress);
    if (underlined == 0)
        return;
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    mergeClamped(edit, start, start + int(underlined), format);
}

// Bold, strike-out and italic have no progress and show in full at once. Each format holds a
// single property, so colours and the other styles survive the merge.
void setTextBoldEffect(QTextEdit *edit, int start, int end)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    mergeClamped(edit, start, end, format);
}

void setTextStrikeoutEffect(QTextEdit *edit, int start, int end)
{
    QTextCharFormat format;
    format.setFontStrikeOut(true);
    mergeClamped(edit, start, end, format);
}

void setTextItalicEffect(QTextEdit *edit, int start, int end)
{
    QTextCharFormat format;
    format.setFontItalic(true);
    mergeClamped(edit, start, end, format);
}

void setTextFillEffect(QTextEdit *edit, int start, int end, bool filled)
{
    const int target = filled ? 255 : kEmptyBlankAlpha;
    changeEachRun(edit, start, end,
                  [edit, target](const QTextCharFormat &format, QTextCharFormat *merged) {
                      QColor colour = foregroundOf(edit, format);
                      // Hidden text stays hidden and merely loses its underline, which would
                      // otherwise give away where it stands.
                      if (colour.alpha() == kHiddenAlpha) {
                          if (format.underlineStyle() == QTextCharFormat::NoUnderline)
                              return false;
                          merged->setUnderlineStyle(QTextCharFormat::NoUnderline);
                          return true;
                      }
                      // Text already at the target alpha is left alone, underline included.
                      if (colour.alpha() == target)
                          return false;
                      colour.setAlpha(target);
                      merged->setForeground(colour);
                      merged->setUnderlineStyle(QTextCharFormat::SingleUnderline);
                      // An underline follows the text colour unless it has its own, and at alpha 3
                      // it would be all but invisible; the opaque colour keeps the blank's line in
                      // sight.
                      merged->setUnderlineColor(blankUnderline());
                      return true;
                  });
}

} // namespace kivqbase::text_utility

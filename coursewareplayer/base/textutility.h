#pragma once

#include <QString>

class QTextEdit;

namespace kiv {
class Effect;
}

namespace kivqbase::text_utility {

// Positions are document positions; "clamped" means limited to the document's last position.
// Calls with start < 0 or end < start change nothing (and select nothing).

// Gives every tag whose style has "vertical-align:" `align` ("sub" or "super") an explicit
// font size: "font-size:10px; " goes before that declaration when the style has none. The
// last argument is accepted for the callers' sake and changes nothing.
void displaceVerticalAlign(QString &html, const QString &align, bool);
// Every "line-height:Npx" declaration loses its unit and is followed by
// " -qt-line-height-type: fixed;", which Qt reads as a fixed line height of N.
void displacePlayerLineHeight(QString &html);

// Effect kinds (kiv::Effect::Kind) that animate a range of letters: the fades, text fill,
// spark and the text colour and style kinds.
bool isPartTextEffect(int kind);
// Fades in over a part of the text, and every text fill.
bool isPartTextEnterEffect(const kiv::Effect &effect);
// Fades out over a part of the text.
bool isPartTextOutEffect(const kiv::Effect &effect);

// The HTML of [start, end), both clamped; empty for a bad range. The editor's cursor and
// signals are left alone.
QString selectedHtml(QTextEdit *edit, int start, int end);
// Replaces [start, end), both clamped, with the HTML.
void replaceHtml(QTextEdit *edit, int start, int end, const QString &html);

// Sets the alpha (0 to 255) of the foreground colour of every character of
// [start, min(end, character count)), keeping the colour. The editor's signals are blocked
// meanwhile; the alphas 1 (hidden) and 3 (an unfilled blank) mark parts of a text.
void setTextForegroundAlpha(QTextEdit *edit, int start, int end, int alpha);
// The alpha of a fade at `progress` (0 to 1): FadeIn fades in, FadeInAtOnce appears at the
// end, FadeOut and FadeOutAtOnce fade out, other kinds hide; below 2 is 1 and above 254 is 255.
void setTextFadeEffect(QTextEdit *edit, int start, int end, int kind, double progress);
// Shows the text up to `progress`: character by character in mode 0, else word by word;
// at 0 everything is hidden.
void setTextTypewriteEffect(QTextEdit *edit, int mode, double progress);
// Blinks the range: the alpha falls to its lowest at 0.5 and rises again.
void setTextSparkEffect(QTextEdit *edit, int start, int end, double progress);
// Moves the foreground of the range, clamped, from the colour before its end towards
// `colour` by `progress`.
void setTextColorEffect(QTextEdit *edit, int start, int end, const QString &colour,
                        double progress);
// A background of `colour` with its alpha scaled by `progress`, on the range, clamped.
void setTextBackgroundColorEffect(QTextEdit *edit, int start, int end, const QString &colour,
                                  double progress);
// Underlines the first round((end - start) × progress) characters of the range.
void setTextUnderlineEffect(QTextEdit *edit, int start, int end, double progress);
void setTextBoldEffect(QTextEdit *edit, int start, int end);
void setTextStrikeoutEffect(QTextEdit *edit, int start, int end);
void setTextItalicEffect(QTextEdit *edit, int start, int end);
// Fills (alpha 255) or empties (alpha 3) the blanks of [start, min(end, character count)):
// each gets a dark single underline; hidden characters (alpha 1) only lose their underline.
// Signals blocked as above.
void setTextFillEffect(QTextEdit *edit, int start, int end, bool filled);

} // namespace kivqbase::text_utility

/*
 * Turns the time of a text effect into a change of letters. For the kinds that develop over time,
 * setCurrentTime works out what share of the run is done and hands it to a function of
 * kivqbase::text_utility, by way of changeText for the whole editor or changeRange for the
 * effect's range. applyFinal calls the same function directly with the finished value, so a
 * stepped run and a jump to the end draw through the same code. The style kinds differ only in the
 * function they were built with.
 */
#include "texteffectcomponents_p.h"

#include "stage/elementitem.h"

#include "runtime/element.h"

#include "model/effect.h"
#include "model/elementtext.h"

#include "textutility.h"

#include <QTextDocument>
#include <QTextEdit>

namespace kivqplayer {

namespace {

// A null element, or one whose core element is no ElementText, counts as no text area: the cast
// then gives null.
bool isTextArea(const Element *element)
{
    const auto *text
        = element ? dynamic_cast<const kiv::ElementText *>(element->coreElement) : nullptr;
    return text && text->IsTextArea();
}

} // namespace

// Typewrite

void TypewriteEffectComponent::start(bool withSound)
{
    TextEffectComponent::start(withSound);
    if (item() && item()->elementType() == QLatin1String("text"))
        showItem();
    QTextEdit *editor = edit();
    // An empty document has no letters to hide, and its scroll bar policy is left alone too.
    if (!editor || editor->document()->isEmpty())
        return;
    // The alpha covers the whole document rather than the effect's range. Qt counts the closing
    // paragraph separator as well, so "abc" gives a characterCount of 4.
    changeText([](QTextEdit *text) {
        kivqbase::text_utility::setTextForegroundAlpha(text, 0, text->document()->characterCount(),
                                                       1);
    });
    // Applies to whichever editor has text, whereas stop gives the bar back only to a text area.
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TypewriteEffectComponent::stop(bool hard)
{
    TextEffectComponent::stop(hard);
    if (QTextEdit *editor = edit(); editor && isTextArea(element()))
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TypewriteEffectComponent::setCurrentTime(qint64 ms)
{
    // Typing works on the whole editor, so no start or end is passed. At 500 ms of a 2000 ms
    // effect the share is 0.25.
    changeText([this, ms](QTextEdit *editor) {
        kivqbase::text_utility::setTextTypewriteEffect(editor, effect().typeMode(), progress(ms));
    });
}

// The range is ignored, as it is while typing. The item is shown here too, because the end can be
// applied to an item that start did not show.
void TypewriteEffectComponent::applyFinal(QTextEdit *editor, int, int)
{
    showItem();
    kivqbase::text_utility::setTextTypewriteEffect(editor, effect().typeMode(), 1.0);
}

// Underline

void UnderlineEffectComponent::setCurrentTime(qint64 ms)
{
    // Bounded so that a late step cannot overshoot: 3000 ms of a 2000 ms effect gives 1.5, which
    // becomes 1.0.
    const double done = qBound(0.0, progress(ms), 1.0);
    changeRange([done](QTextEdit *editor, int start, int end) {
        kivqbase::text_utility::setTextUnderlineEffect(editor, start, end, done);
    });
}

void UnderlineEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    kivqbase::text_utility::setTextUnderlineEffect(editor, start, end, 1.0);
}

// Highlight

void HighlightEffectComponent::setCurrentTime(qint64 ms)
{
    // Bounded as well: past the end the colour would only be clamped with a warning.
    const double done = qBound(0.0, progress(ms), 1.0);
    // The colour is read from the effect at each step; only the share is worked out beforehand.
    changeRange([this, done](QTextEdit *editor, int start, int end) {
        kivqbase::text_utility::setTextBackgroundColorEffect(editor, start, end,
                                                             effect().textBgColor(), done);
    });
}

void HighlightEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    kivqbase::text_utility::setTextBackgroundColorEffect(editor, start, end, effect().textBgColor(),
                                                         1.0);
}

// Text colour

void ColorEffectComponent::setCurrentTime(qint64 ms)
{
    const double done = qBound(0.0, progress(ms), 1.0);
    // Only the target colour and the share are passed on. This class keeps no starting colour.
    changeRange([this, done](QTextEdit *editor, int start, int end) {
        kivqbase::text_utility::setTextColorEffect(editor, start, end, effect().textColorChanged(),
                                                   done);
    });
}

void ColorEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    kivqbase::text_utility::setTextColorEffect(editor, start, end, effect().textColorChanged(),
                                               1.0);
}

// Bold, strikeout, italic

StyleEffectComponent::StyleEffectComponent(ElementItem *item, const Effect &effect, Apply apply)
    : TextEffectComponent(item, effect)
    , m_apply(apply)
{
}

// The time does not matter: each step puts the full style on the range again, so the first one
// already shows it.
void StyleEffectComponent::setCurrentTime(qint64)
{
    changeRange(m_apply);
}

void StyleEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    // Called without a null check, so a subclass must give the constructor a real function.
    m_apply(editor, start, end);
}

// Another style needs no more than a constructor like this one, with a function of the same
// signature.
BoldEffectComponent::BoldEffectComponent(ElementItem *item, const Effect &effect)
    : StyleEffectComponent(item, effect, &kivqbase::text_utility::setTextBoldEffect)
{
}

StrikeoutEffectComponent::StrikeoutEffectComponent(ElementItem *item, const Effect &effect)
    : StyleEffectComponent(item, effect, &kivqbase::text_utility::setTextStrikeoutEffect)
{
}

ItalicEffectComponent::ItalicEffectComponent(ElementItem *item, const Effect &effect)
    : StyleEffectComponent(item, effect, &kivqbase::text_utility::setTextItalicEffect)
{
}

// Fades of a part of the text

void TextFadeEffectComponent::setCurrentTime(qint64 ms)
{
    // Only FadeIn and FadeOut follow the time. Other kinds get 1.0 at every step, the same share
    // that applyFinal passes.
    const int kind = effect().effectValue();
    const bool gradual = kind == kiv::Effect::FadeIn || kind == kiv::Effect::FadeOut;
    const double done = gradual ? progress(ms) : 1.0;
    changeRange([kind, done](QTextEdit *editor, int start, int end) {
        kivqbase::text_utility::setTextFadeEffect(editor, start, end, kind, done);
    });
}

void TextFadeEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    kivqbase::text_utility::setTextFadeEffect(editor, start, end, effect().effectValue(), 1.0);
}

// Spark of a text

void TextSparkEffectComponent::setCurrentTime(qint64 ms)
{
    // With a duration of 500, a time of 1250 gives offset 250 and share 0.5, while 1000 gives
    // offset 0 and begins the next blink. A duration of 0 skips the modulo, which would divide by
    // zero, and takes the share 1.0.
    const int length = effect().duration();
    const qint64 offset = length > 0 ? ms % length : 0;
    const double done = length > 0 ? double(offset) / length : 1.0;
    changeRange([done](QTextEdit *editor, int start, int end) {
        kivqbase::text_utility::setTextSparkEffect(editor, start, end, done);
    });
    // A spark of no duration has no cycles to mark with its sound.
    if (length > 0 && offset != 0)
        repeatSound(ms, offset);
}

void TextSparkEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    // With a positive duration the offset stays below the length, so the steps do not reach 1.0;
    // the full share comes from here.
    kivqbase::text_utility::setTextSparkEffect(editor, start, end, 1.0);
}

// Text fill

void TextFillEffectComponent::start(bool withSound)
{
    TextEffectComponent::start(withSound);
    // Shown from the start, so that the text is visible with its blanks still to be filled.
    showItem();
}

void TextFillEffectComponent::applyFinal(QTextEdit *editor, int start, int end)
{
    // The steps do nothing for this kind, so the blanks are filled in one go by this call.
    kivqbase::text_utility::setTextFillEffect(editor, start, end, true);
}

} // namespace kivqplayer

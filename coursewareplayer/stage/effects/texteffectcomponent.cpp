/*
 * Makes a text effect reversible by saving HTML before it first changes the document. The base
 * start calls init once until the next stop, which saves the text and draws the first frame. A
 * stop from running or paused hands the range to the derived applyFinal, and restore stops the run
 * before it puts the saved HTML back. These changes go through changeText with signals blocked,
 * and updateCurrentContent follows once they are done.
 */
#include "texteffectcomponent.h"

#include "stage/elementitem.h"

#include "model/effect.h"

#include "textutility.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

namespace kivqplayer {

namespace {

// A background the eye cannot see, which keeps a fading range apart from its neighbours.
const char kFadeOutBackground[] = "#01000000";

} // namespace

QTextEdit *TextEffectComponent::edit() const
{
    return item() ? item()->textEdit() : nullptr;
}

bool TextEffectComponent::letterRange(int *start, int *end) const
{
    const QTextEdit *editor = edit();
    if (!editor)
        return false;
    const int count = editor->document()->characterCount();
    if (count <= 0)
        return false;
    int from = effect().startLetter(), to = effect().endLetter();
    if (from < 0 || from >= count)
        return false;
    // The pair 0 and 0 becomes the whole document, 0 to 20 for 20 characters, while 5 and 5 is
    // refused as empty.
    if (from == 0 && to == 0)
        to = count;
    if (from >= to)
        return false;
    *start = from;
    *end = to;
    return true;
}

void TextEffectComponent::changeText(const std::function<void(QTextEdit *)> &change) const
{
    QTextEdit *editor = edit();
    if (!editor)
        return;
    // The earlier flags are put back rather than false, so blocking set up by a caller survives. A
    // bar that is always off keeps its signals as they were.
    const bool editorBlocked = editor->blockSignals(true);
    QScrollBar *bar = editor->verticalScrollBar();
    const bool barBlocked = bar->signalsBlocked();
    if (editor->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        bar->blockSignals(true);
    change(editor);
    bar->blockSignals(barBlocked);
    editor->blockSignals(editorBlocked);
}

bool TextEffectComponent::changeRange(
    const std::function<void(QTextEdit *, int, int)> &change) const
{
    int start = 0, end = 0;
    if (!letterRange(&start, &end))
        return false;
    changeText([&](QTextEdit *editor) { change(editor, start, end); });
    return true;
}

double TextEffectComponent::progress(qint64 t) const
{
    // Measured against the effect's own duration, not duration(), and not clamped: with 400, t =
    // 100 gives 0.25 and t = 500 gives 1.25.
    const int length = effect().duration();
    return length > 0 ? double(t) / length : 1.0;
}

void TextEffectComponent::applyFirstFrame(QTextEdit *editor, int start, int end)
{
    using namespace kivqbase::text_utility;
    const int kind = effect().effectValue();
    switch (kind) {
    case kiv::Effect::FadeIn:
    case kiv::Effect::FadeInAtOnce:
        setTextFadeEffect(editor, start, end, kind, 0.0);
        break;
    case kiv::Effect::Typewriter:
        // Typewriting takes no letter range, unlike the other first frames.
        setTextTypewriteEffect(editor, effect().typeMode(), 0.0);
        break;
    case kiv::Effect::TextFill:
        setTextFillEffect(editor, start, end, false);
        break;
    case kiv::Effect::FadeOut:
    case kiv::Effect::FadeOutAtOnce:
        setTextBackgroundColorEffect(editor, start, end, QLatin1String(kFadeOutBackground), 1.0);
        setTextFadeEffect(editor, start, end, kind, 0.0);
        break;
    default:
        break;
    }
}

void TextEffectComponent::init()
{
    int start = 0, end = 0;
    if (!letterRange(&start, &end))
        return;
    changeText([&](QTextEdit *editor) {
        const int count = editor->document()->characterCount();
        // Saving must come before applyFirstFrame, or a restore would bring back the first frame
        // instead of the text. In 20 characters, a range of 5 to 9 is saved as a fragment with its
        // bounds; 0 to 20 is saved whole, marked by bounds 0 and 0.
        if (start != 0 || end != count) {
            m_savedContent = kivqbase::text_utility::selectedHtml(editor, start, end);
            m_savedStart = start;
            m_savedEnd = end;
        } else {
            m_savedContent = editor->toHtml();
            m_savedStart = m_savedEnd = 0;
        }
        m_saved = true;
        applyFirstFrame(editor, start, end);
    });
    // A valid range implies an editor and so an item, hence no null check.
    item()->updateCurrentContent();
}

void TextEffectComponent::start(bool withSound)
{
    EffectComponent::start(withSound);
    m_state = Running;
    m_restorable = true;
}

void TextEffectComponent::pause()
{
    EffectComponent::pause();
    m_state = Paused;
}

void TextEffectComponent::resume()
{
    EffectComponent::resume();
    m_state = Running;
}

void TextEffectComponent::stop(bool hard)
{
    // Read before it is overwritten: a stop when already stopped must not draw the final picture
    // over text restored since.
    const int was = m_state;
    EffectComponent::stop(hard);
    m_state = Stopped;
    if (was == Stopped)
        return;
    if (changeRange(
            [this](QTextEdit *editor, int start, int end) { applyFinal(editor, start, end); }))
        item()->updateCurrentContent();
}

void TextEffectComponent::restore()
{
    if (!m_restorable)
        return;
    // Stopping a live run draws the final picture, so it has to come before the saved HTML goes
    // in.
    stop(true);
    m_restorable = false;
    if (!m_saved || !edit())
        return;
    changeText([this](QTextEdit *editor) {
        if (m_savedStart != 0 || m_savedEnd != 0)
            kivqbase::text_utility::replaceHtml(editor, m_savedStart, m_savedEnd, m_savedContent);
        else
            editor->setHtml(m_savedContent);
        // The range is worked out anew because the document has just been replaced. Apart from
        // typewriting, the effect then shows its first frame again, such as a fade-in at progress
        // 0.
        int start = 0, end = 0;
        if (effect().effectValue() != kiv::Effect::Typewriter && letterRange(&start, &end))
            applyFirstFrame(editor, start, end);
    });
    item()->updateCurrentContent();
}

} // namespace kivqplayer

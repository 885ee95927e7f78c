// The records of the element kinds that keep more than the plain element values.
#include "checkboxelementrecord.h"
#include "inputtextelementrecord.h"
#include "oralcontrolelementrecord.h"
#include "radiobuttonelementrecord.h"
#include "textelementrecord.h"
#include "widgetelementrecord.h"

#include "runtime/checkboxelement.h"
#include "runtime/inputtextelement.h"
#include "runtime/oralcontrolelement.h"
#include "runtime/radiobuttonelement.h"
#include "runtime/textelement.h"
#include "runtime/widgetelement.h"

namespace kivqplayer {

namespace {

// The element as its runtime kind when it still has the record's kind; a courseware changed
// since the record was taken gets only the plain values.
template<typename Kind> Kind *sameKind(Element &element, const QString &recordType)
{
    // Both tests must pass: the recorded type name has to equal the element's, and the object has
    // to be of the runtime class. If a text element has since become a check box under the same
    // id, the names differ and the result is null.
    return element.type() == recordType ? dynamic_cast<Kind *>(&element) : nullptr;
}

} // namespace

TextElementRecord::TextElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    // The base constructor has already taken the plain values. If the cast fails, the record's own
    // fields keep their initial values.
    if (const auto *text = dynamic_cast<const TextElement *>(&element)) {
        html = text->recordedHtml();
        effects = text->recordedFillEffectIds;
    }
}

void TextElementRecord::apply(Element &element) const
{
    // The base call comes first and works on an element of any kind: it sets the plain values and
    // switches the state or panel. The html and effects follow only when sameKind() finds a text
    // element.
    ElementRecord::apply(element);
    if (auto *text = sameKind<TextElement>(element, type)) {
        // The html goes through a setter, while the fill effects are a plain field copied as a
        // whole.
        text->setRecordedHtml(html);
        text->recordedFillEffectIds = effects;
    }
}

InputTextElementRecord::InputTextElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    if (const auto *input = dynamic_cast<const InputTextElement *>(&element))
        text = input->recordedText;
}

void InputTextElementRecord::apply(Element &element) const
{
    ElementRecord::apply(element);
    // The text is put into the recorded field only; no call here asks the input box to show it.
    if (auto *input = sameKind<InputTextElement>(element, type))
        input->recordedText = text;
}

RadioButtonElementRecord::RadioButtonElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    if (const auto *button = dynamic_cast<const RadioButtonElement *>(&element))
        checked = button->recordedChecked();
}

void RadioButtonElementRecord::apply(Element &element) const
{
    ElementRecord::apply(element);
    // An element that is no longer a radio button keeps its own checked value; only the plain
    // values from the base call reach it.
    if (auto *button = sameKind<RadioButtonElement>(element, type))
        button->setRecordedChecked(checked);
}

CheckBoxElementRecord::CheckBoxElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    // The check box record mirrors the radio button's, but has its own class so that the storage
    // overload for its kind is chosen.
    if (const auto *box = dynamic_cast<const CheckBoxElement *>(&element))
        checked = box->recordedChecked();
}

void CheckBoxElementRecord::apply(Element &element) const
{
    ElementRecord::apply(element);
    if (auto *box = sameKind<CheckBoxElement>(element, type))
        box->setRecordedChecked(checked);
}

WidgetElementRecord::WidgetElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    // These three fields belong together: apply() hands them back in a single init() call, so a
    // field added here needs a place there too.
    if (const auto *widget = dynamic_cast<const WidgetElement *>(&element)) {
        score = widget->score;
        done = widget->isDone;
        skipped = widget->skipped;
    }
}

void WidgetElementRecord::apply(Element &element) const
{
    ElementRecord::apply(element);
    // init() runs after the base call, so the widget already has its recorded geometry and state
    // when it receives the score and flags.
    if (auto *widget = sameKind<WidgetElement>(element, type))
        widget->init(score, done, skipped);
}

OralControlElementRecord::OralControlElementRecord(const Element &element)
    : ElementKindRecord(element)
{
    // The result is copied as it stands, without looking into it; apply() assigns it back the same
    // way.
    if (const auto *oral = dynamic_cast<const OralControlElement *>(&element))
        result = oral->recordedResult;
}

void OralControlElementRecord::apply(Element &element) const
{
    ElementRecord::apply(element);
    if (auto *oral = sameKind<OralControlElement>(element, type))
        oral->recordedResult = result;
}

} // namespace kivqplayer

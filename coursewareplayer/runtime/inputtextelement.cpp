/*
 * Keeps the text typed into an input box apart from the text stored in the document, which seeds
 * it. setCurrentText() changes it and discard() puts it back to the stored text, both reporting
 * through notify() only when the text differs. With a core element of another kind, the getters
 * that read the document fall back to an empty string or 0.
 */
#include "inputtextelement.h"

#include "model/elementinputtext.h"

namespace kivqplayer {

namespace {

const kiv::ElementInputText *input(const kiv::Element *core)
{
    return dynamic_cast<const kiv::ElementInputText *>(core);
}

} // namespace

InputTextElement::InputTextElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
    , recordedText(documentText())
    , m_currentText(recordedText)
{
}

void InputTextElement::discard()
{
    Element::discard();
    const QString text = documentText();
    if (m_currentText != text) {
        // Stored before the notification, so that a listener reading currentText() gets the new
        // text.
        m_currentText = text;
        notify(TextChange, nullptr);
    }
    recordedText = text;
}

QString InputTextElement::placeholderText() const
{
    return input(coreElement) ? QString::fromStdString(input(coreElement)->GetPlaceholderText())
                              : QString();
}

int InputTextElement::maxLength() const
{
    return input(coreElement) ? input(coreElement)->GetMaxLength() : 0;
}

int InputTextElement::GetFontSize() const
{
    return input(coreElement) ? input(coreElement)->GetFontSize() : 0;
}

void InputTextElement::setCurrentText(const QString &text, void *trigger)
{
    if (text == m_currentText)
        return;
    m_currentText = text;
    notify(TextChange, trigger);
}

QString InputTextElement::documentText() const
{
    return input(coreElement) ? QString::fromStdString(input(coreElement)->GetText()) : QString();
}

} // namespace kivqplayer

/*
 * Answers script reads from the live element, using dynamic_cast to find the kinds that keep their
 * own text, panel or checked flag. The element is held by reference and must outlive this object.
 */
#include "scriptelement.h"

#include "checkboxelement.h"
#include "dynamicpanelelement.h"
#include "inputtextelement.h"
#include "radiobuttonelement.h"
#include "textelement.h"

namespace kivqplayer {

ScriptElement::ScriptElement(const Element &element, QObject *parent)
    : QObject(parent)
    , m_element(element)
{
}

bool ScriptElement::visible() const
{
    return m_element.currentVisible;
}

QString ScriptElement::text() const
{
    if (const auto *input = dynamic_cast<const InputTextElement *>(&m_element))
        return input->currentText();
    if (const auto *text = dynamic_cast<const TextElement *>(&m_element))
        return text->currentText();
    return QString();
}

QString ScriptElement::state() const
{
    // A dynamic panel answers with its sub-panel, so its currentState is not visible to scripts
    // here.
    if (const auto *panel = dynamic_cast<const DynamicPanelElement *>(&m_element))
        return panel->currentPanel();
    return m_element.currentState;
}

bool ScriptElement::checked() const
{
    if (const auto *radio = dynamic_cast<const RadioButtonElement *>(&m_element))
        return radio->isCurrentChecked();
    if (const auto *box = dynamic_cast<const CheckBoxElement *>(&m_element))
        return box->isCurrentChecked();
    // An element that is neither a radio button nor a check box reads as unchecked.
    return false;
}

} // namespace kivqplayer

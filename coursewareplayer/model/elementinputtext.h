/*
 * Holds an input box's text, placeholder, font size and maximum length in a property object and
 * its digits-only flag on the element itself. The setters store what they are given: neither the
 * maximum length nor the flag is applied to the text here.
 */
#pragma once

#include "element.h"
#include "propertyinputtext.h"

#include <string>

namespace kiv {

// An input box.
class ElementInputText : public Element
{
public:
    static constexpr const char *kType = "inputText";

    ElementInputText(int id, Element *parent)
        : Element(kType, id, parent)
        , m_input(Own(new PropertyInputText))
    {
    }
    // The flag is not part of PropertyInputText, so it has to be copied by name; left out, it
    // would fall back to false in every clone. A new member of this class needs a line here too.
    ElementInputText(const ElementInputText &other)
        : Element(other)
        , m_input(Own(new PropertyInputText(*other.m_input)))
        , m_digitalOnly(other.m_digitalOnly)
    {
    }

    Element *Clone() const override { return new ElementInputText(*this); }

    const std::string &GetPlaceholderText() const { return m_input->placeholderText; }
    void SetPlaceholderText(const std::string &text) { m_input->placeholderText = text; }
    int GetFontSize() const { return m_input->fontSize; }
    void SetFontSize(int fontSize) { m_input->fontSize = fontSize; }
    int GetMaxLength() const { return m_input->maxLength; }
    void SetMaxLength(int maxLength) { m_input->maxLength = maxLength; }
    const std::string &GetText() const { return m_input->text; }
    void SetText(const std::string &text) { m_input->text = text; }
    // Only a decimal number may be typed.
    bool GetDigitalOnly() const { return m_digitalOnly; }
    void SetDigitalOnly(bool digitalOnly) { m_digitalOnly = digitalOnly; }

private:
    PropertyInputText *m_input;
    bool m_digitalOnly = false;
};

} // namespace kiv

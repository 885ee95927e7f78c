/*
 * Adds a current and a recorded text to Element, the second open to its users for writing.
 */
#pragma once

#include "element.h"

namespace kivqplayer {

// An input box with the typed text.
class InputTextElement : public Element
{
public:
    InputTextElement(kiv::Element *core, Element *parent, Layer *layer);

    void discard() override;

    QString placeholderText() const;
    int maxLength() const;
    int GetFontSize() const;
    QString currentText() const { return m_currentText; }
    void setCurrentText(const QString &text, void *trigger);

    // Must stay declared before m_currentText, which the constructor copies from it.
    QString recordedText;

private:
    QString documentText() const;

    QString m_currentText;
};

} // namespace kivqplayer

#pragma once

#include "element.h"

#include <string>

namespace kiv {

class PropertyShape;
class PropertyText;

// A rich-text element with its text style and the frame of its box.
class ElementText : public Element
{
public:
    static constexpr const char *kType = "text";

    ElementText(int id, Element *parent);
    ElementText(const ElementText &other);

    Element *Clone() const override { return new ElementText(*this); }

    int GetFontSize() const;
    void SetFontSize(int fontSize);
    const std::string &GetFontColor() const;
    void SetFontColor(const std::string &fontColor);
    const std::string &GetFontFamily() const;
    // An empty family leaves the family unchanged.
    void SetFontFamily(const std::string &fontFamily);
    TextHAlign GetTextHAlign() const;
    void SetTextHAlign(TextHAlign align);
    TextVAlign GetTextVAlign() const;
    void SetTextVAlign(TextVAlign align);
    TextScript GetTextScript() const;
    void SetTextScript(TextScript script);
    bool IsBold() const;
    void SetBold(bool bold);
    bool IsUnderline() const;
    void SetUnderline(bool underline);
    bool IsItalic() const;
    void SetItalic(bool italic);
    bool IsStrikeOut() const;
    void SetStrikeOut(bool strikeOut);
    bool IsTextArea() const;
    void SetTextArea(bool textArea);
    // Percent; a value below 50 is stored as 100.
    int GetLineHeight() const;
    void SetLineHeight(int lineHeight);
    int GetTextAdjust() const;
    void SetTextAdjust(int textAdjust);
    const std::string &GetLineLetters() const { return m_lineLetters; }
    // An empty text leaves the line letters unchanged.
    void SetLineLetters(const std::string &lineLetters);
    // The first shape property of the element, or null.
    PropertyShape *GetPropertyShape() const;

    // The rich text as read from the document and shown by the player.
    std::string content;
    // The rich text in the form the player-dialect writer emits; filled by its user.
    std::string playerContent;

private:
    PropertyText *m_text;
    std::string m_lineLetters;
};

} // namespace kiv

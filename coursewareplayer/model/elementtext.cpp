/*
 * Keeps a text element's styling in one PropertyText that the element holds and m_text points to;
 * the style accessors read and write straight through that pointer. The box frame is a separate
 * shape property, which is not cached but looked up by type when asked for. Both constructors set
 * up a style and a frame, so the accessors use m_text without a null check. A copy gets new
 * property objects of its own, so styling it leaves the source element unchanged.
 */
#include "elementtext.h"

#include "propertyshape.h"
#include "propertytext.h"

namespace kiv {

namespace {

// Builds a new shape on each call, so no two elements share a frame. The caller has to take
// ownership, which both constructors do by passing the result to Own.
PropertyShape *TransparentFrame()
{
    auto *frame = new PropertyShape;
    frame->fillColor = "#00ffffff";
    frame->lineColor = "#00ffffff";
    frame->thickness = 0;
    return frame;
}

} // namespace

ElementText::ElementText(int id, Element *parent)
    : Element(kType, id, parent)
    , m_text(OwnUnserialized(new PropertyText))
{
    Own(TransparentFrame());
}

ElementText::ElementText(const ElementText &other)
    : Element(other)
    , content(other.content)
    , playerContent(other.playerContent)
    , m_text(Own(new PropertyText(*other.m_text)))
    , m_lineLetters(other.m_lineLetters)
{
    const PropertyShape *frame = other.GetPropertyShape();
    // The source may have no shape property, in which case the copy still gets a frame, the
    // transparent one.
    Own(frame ? new PropertyShape(*frame) : TransparentFrame());
}

int ElementText::GetFontSize() const
{
    return m_text->fontSize;
}

void ElementText::SetFontSize(int fontSize)
{
    m_text->fontSize = fontSize;
}

const std::string &ElementText::GetFontColor() const
{
    return m_text->fontColor;
}

void ElementText::SetFontColor(const std::string &fontColor)
{
    m_text->fontColor = fontColor;
}

const std::string &ElementText::GetFontFamily() const
{
    return m_text->fontFamily;
}

void ElementText::SetFontFamily(const std::string &fontFamily)
{
    if (!fontFamily.empty())
        m_text->fontFamily = fontFamily;
}

TextHAlign ElementText::GetTextHAlign() const
{
    return m_text->hAlign;
}

void ElementText::SetTextHAlign(TextHAlign align)
{
    m_text->hAlign = align;
}

TextVAlign ElementText::GetTextVAlign() const
{
    return m_text->vAlign;
}

void ElementText::SetTextVAlign(TextVAlign align)
{
    m_text->vAlign = align;
}

TextScript ElementText::GetTextScript() const
{
    return m_text->script;
}

void ElementText::SetTextScript(TextScript script)
{
    m_text->script = script;
}

bool ElementText::IsBold() const
{
    return m_text->bold;
}

void ElementText::SetBold(bool bold)
{
    m_text->bold = bold;
}

bool ElementText::IsUnderline() const
{
    return m_text->underline;
}

void ElementText::SetUnderline(bool underline)
{
    m_text->underline = underline;
}

bool ElementText::IsItalic() const
{
    return m_text->italic;
}

void ElementText::SetItalic(bool italic)
{
    m_text->italic = italic;
}

bool ElementText::IsStrikeOut() const
{
    return m_text->strikeOut;
}

void ElementText::SetStrikeOut(bool strikeOut)
{
    m_text->strikeOut = strikeOut;
}

bool ElementText::IsTextArea() const
{
    return m_text->textArea;
}

void ElementText::SetTextArea(bool textArea)
{
    m_text->textArea = textArea;
}

int ElementText::GetLineHeight() const
{
    return m_text->lineHeight;
}

void ElementText::SetLineHeight(int lineHeight)
{
    // 49, 0 and negative values become 100, while 50 is kept; there is no upper limit.
    m_text->lineHeight = lineHeight < 50 ? 100 : lineHeight;
}

int ElementText::GetTextAdjust() const
{
    return m_text->textAdjust;
}

void ElementText::SetTextAdjust(int textAdjust)
{
    m_text->textAdjust = textAdjust;
}

void ElementText::SetLineLetters(const std::string &lineLetters)
{
    // Once set, the line letters can be replaced but not cleared through this method.
    if (!lineLetters.empty())
        m_lineLetters = lineLetters;
}

PropertyShape *ElementText::GetPropertyShape() const
{
    // The downcast relies on properties of type Shape being PropertyShape objects. A null result
    // stays null through the cast, so callers have to check it.
    return static_cast<PropertyShape *>(GetPropertyByType(PropertyType::Shape));
}

} // namespace kiv

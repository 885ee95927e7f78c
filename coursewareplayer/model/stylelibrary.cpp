/*
 * Owns the text styles through pointers, so a style handed out stays at its address while others
 * are added, and finds the first style that matches a given text format. Copying duplicates the
 * styles, so two libraries share none.
 */
#include "stylelibrary.h"

#include "ownedlist_p.h"
#include "textstyle.h"

namespace kiv {

namespace {

// Exact equality field by field. A field added to PropertyText has no effect on matching until it
// is compared here too.
bool SameTextFormat(const PropertyText &a, const PropertyText &b)
{
    return a.fontSize == b.fontSize && a.fontColor == b.fontColor && a.fontFamily == b.fontFamily
        && a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.script == b.script && a.bold == b.bold
        && a.underline == b.underline && a.italic == b.italic && a.textArea == b.textArea
        && a.strikeOut == b.strikeOut && a.textAdjust == b.textAdjust;
}

} // namespace

StyleLibrary::StyleLibrary() = default;

StyleLibrary::StyleLibrary(const StyleLibrary &other)
    : themeColors(other.themeColors)
    , m_styles(CopyItems(other.m_styles))
{
}

StyleLibrary &StyleLibrary::operator=(const StyleLibrary &other)
{
    if (this == &other)
        return *this;
    themeColors = other.themeColors;
    // The old style objects are deleted here, so pointers obtained from this library before the
    // assignment must not be used afterwards.
    m_styles = CopyItems(other.m_styles);
    return *this;
}

StyleLibrary::~StyleLibrary() = default;

void StyleLibrary::Clear()
{
    themeColors.clear();
    m_styles.clear();
}

const TextStyle *StyleLibrary::GetStyleAt(int index) const
{
    return ItemAt(m_styles, index);
}

const TextStyle *StyleLibrary::AppendStyle(const TextStyle &style)
{
    m_styles.push_back(std::make_unique<TextStyle>(style));
    return m_styles.back().get();
}

void StyleLibrary::RemoveStyle(int index)
{
    RemoveItemAt(m_styles, index);
}

bool StyleLibrary::IsResourceUsed(const std::string &id) const
{
    return !m_styles.empty() && id.find("style_library") != std::string::npos;
}

const TextStyle *StyleLibrary::MatchedStyle(const PropertyText &text) const
{
    for (const auto &style : m_styles) {
        if (SameTextFormat(*style, text))
            return style.get();
    }
    return nullptr;
}

} // namespace kiv

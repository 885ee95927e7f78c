#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kiv {

class PropertyText;
class TextStyle;

// The editor's palette of a courseware: theme colours and named text styles, which it owns.
class StyleLibrary
{
public:
    StyleLibrary();
    StyleLibrary(const StyleLibrary &other);
    StyleLibrary &operator=(const StyleLibrary &other);
    ~StyleLibrary();

    void Clear();
    int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
    const TextStyle *GetStyleAt(int index) const;
    // Stores a copy and returns it.
    const TextStyle *AppendStyle(const TextStyle &style);
    void RemoveStyle(int index);
    // With any style, whether the id contains "style_library".
    bool IsResourceUsed(const std::string &id) const;
    // The first style whose text format equals the property's; list type and line height are
    // not compared.
    const TextStyle *MatchedStyle(const PropertyText &text) const;

    // Stored as read, one colour text each.
    std::vector<std::string> themeColors;

private:
    std::vector<std::unique_ptr<TextStyle>> m_styles;
};

} // namespace kiv

#pragma once

#include "xmlutility.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class TiXmlAttribute;
class TiXmlElement;

namespace kivparser {

// The attributes of one element, gathered in one pass, so that a reader taking several of them
// does not search the element's list once for each. Answers as XmlUtility does for the same
// element and name; the texts live as long as the element, which must not change meanwhile.
class XmlAttributes
{
public:
    // A null element has no attributes.
    explicit XmlAttributes(const TiXmlElement *element);
    XmlAttributes(const XmlAttributes &) = delete;
    XmlAttributes &operator=(const XmlAttributes &) = delete;

    // The value, or null when the element has no attribute of that name.
    const char *Find(const char *name) const
    {
        const std::size_t size = std::strlen(name);
        if (m_bits & Bit(name, size)) {
            for (int i = 0; i < m_count; ++i) {
                if (m_names[i].size == size && std::memcmp(m_names[i].text, name, size) == 0)
                    return m_values[i];
            }
        }
        return m_rest ? FindBeyond(name) : nullptr;
    }
    bool Has(const char *name) const { return Find(name) != nullptr; }
    const char *Text(const char *name) const
    {
        const char *value = Find(name);
        return value ? value : "";
    }
    int Int(const char *name, int defaultValue) const
    {
        const char *value = Find(name);
        return value ? XmlUtility::ToInt(value) : defaultValue;
    }
    // Exactly "true" is true.
    bool Boolean(const char *name, bool defaultValue) const
    {
        const char *value = Find(name);
        return value ? std::strcmp(value, "true") == 0 : defaultValue;
    }

private:
    // Enough for every element the writers make; an element with more is searched beyond.
    static constexpr int kGathered = 32;
    struct Name
    {
        const char *text;
        std::size_t size;
    };

    // One of 64 bits for a name's size and first letter: most names asked for and missing are
    // told without a search.
    static std::uint64_t Bit(const char *name, std::size_t size)
    {
        return std::uint64_t(1) << ((size * 7 + static_cast<unsigned char>(name[0])) & 63);
    }
    const char *FindBeyond(const char *name) const;

    std::uint64_t m_bits = 0;
    int m_count = 0;
    // The first attribute not gathered.
    const TiXmlAttribute *m_rest = nullptr;
    Name m_names[kGathered];
    const char *m_values[kGathered];
};

} // namespace kivparser

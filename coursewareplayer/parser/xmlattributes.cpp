/*
 * Gathers the first kGathered attributes in the constructor, with a bit mask that settles many
 * misses at once, and leaves any others to a walk along the element's own list.
 */
#include "xmlattributes_p.h"

#include <tinyxml.h>

namespace kivparser {

XmlAttributes::XmlAttributes(const TiXmlElement *element)
{
    const TiXmlAttribute *attribute = element ? element->FirstAttribute() : nullptr;
    for (; attribute && m_count < kGathered; attribute = attribute->Next()) {
        const Name name { attribute->Name(), attribute->NameTStr().size() };
        m_bits |= Bit(name.text, name.size);
        m_names[m_count] = name;
        m_values[m_count] = attribute->Value();
        ++m_count;
    }
    // Null when everything fitted, which spares Find the walk beyond.
    m_rest = attribute;
}

const char *XmlAttributes::FindBeyond(const char *name) const
{
    for (const TiXmlAttribute *attribute = m_rest; attribute; attribute = attribute->Next()) {
        if (std::strcmp(attribute->Name(), name) == 0)
            return attribute->Value();
    }
    return nullptr;
}

} // namespace kivparser

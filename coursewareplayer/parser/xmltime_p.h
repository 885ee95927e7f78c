/*
 * Reads and writes XML attributes that hold times as text, converting to and from 64-bit
 * milliseconds. With an element, a missing attribute reads as empty text, so it takes the same
 * path through ReadMsecs.
 */
#pragma once

#include "utility.h"
#include "xmlattributes_p.h"
#include "xmlutility.h"

#include <tinyxml.h>

#include <cstdint>

namespace kivparser {

// Utility::StringToMsecs of a C string.
std::int64_t ReadMsecs(const char *text);

// Attributes that hold time text.
inline std::int64_t GetAttrTime(const TiXmlElement *element, const char *name)
{
    return ReadMsecs(XmlUtility::GetAttrChar(element, name));
}

inline std::int64_t GetAttrTime(const XmlAttributes &attributes, const char *name)
{
    return ReadMsecs(attributes.Text(name));
}

inline void SetAttrTime(TiXmlElement *element, const char *name, std::int64_t msecs)
{
    element->SetAttribute(name, Utility::MsecsToString(msecs));
}

} // namespace kivparser

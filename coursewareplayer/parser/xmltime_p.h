#pragma once

#include "utility.h"
#include "xmlutility.h"

#include <tinyxml.h>

#include <cstdint>

namespace kivparser {

// Attributes that hold time text.
inline std::int64_t GetAttrTime(const TiXmlElement *element, const char *name)
{
    return Utility::StringToMsecs(XmlUtility::GetAttrChar(element, name));
}

inline void SetAttrTime(TiXmlElement *element, const char *name, std::int64_t msecs)
{
    element->SetAttribute(name, Utility::MsecsToString(msecs));
}

} // namespace kivparser

#pragma once

#include "kivplayer_sdk_export.h"

class TiXmlElement;

namespace kivparser {

// The attribute and child-text conventions every courseware XML reader and writer follows.
// "Missing" means no attribute (or child) of that name; an empty value is not missing. Texts
// point into the TinyXML tree and live as long as the element. Numbers are read as a leading
// decimal integer in 64-bit arithmetic and clamped to the int range, so no text overflows.
class KIVPLAYER_SDK_EXPORT XmlUtility
{
public:
    static int GetAttrInt(const TiXmlElement *element, const char *name, int defaultValue);
    static const char *GetAttrChar(const TiXmlElement *element, const char *name);
    // Exactly "true" is true.
    static bool GetAttrBoolean(const TiXmlElement *element, const char *name, bool defaultValue);
    static bool ExistAttr(const TiXmlElement *element, const char *name);
    static void SetAttrBoolean(TiXmlElement *element, const char *name, bool value);

    // The default only when the child is missing; 0 when the child lacks the attribute.
    static int GetChildAttrInt(const TiXmlElement *element, const char *childName, const char *name,
                               int defaultValue);
    static const char *GetChildAttrChar(const TiXmlElement *element, const char *childName,
                                        const char *name);

    static int GetNodeInt(const TiXmlElement *element);
    static const char *GetNodeChar(const TiXmlElement *element);
    static int GetChildNodeInt(const TiXmlElement *element, const char *childName);
    static const char *GetChildNodeChar(const TiXmlElement *element, const char *childName);

    // Appends a child holding the text, as a CDATA section when cdata is set.
    static void SetChildNode(TiXmlElement *element, const char *childName, const char *text,
                             bool cdata);
    static void SetChildNode(TiXmlElement *element, const char *childName, int value);

    // The leading decimal integer of a text: blanks skipped, one sign, digits up to the first
    // other character; 0 without digits. Saturates at the int range.
    static int ToInt(const char *text);
};

} // namespace kivparser

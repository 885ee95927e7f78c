/*
 * Reads and writes attributes and child texts of TinyXML elements. The readers take a null element
 * like a missing attribute or child, and the text readers turn both into an empty string, which
 * lets the child and integer variants chain them without tests of their own. Numbers are all read
 * through ToInt. The writers, by contrast, dereference their element and need a real one.
 */
#include "xmlutility.h"

#include "decimal_p.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace kivparser {

int XmlUtility::ToInt(const char *text)
{
    return ClampToInt(ReadDecimal(text).value);
}

int XmlUtility::GetAttrInt(const TiXmlElement *element, const char *name, int defaultValue)
{
    const char *value = element ? element->Attribute(name) : nullptr;
    return value ? ToInt(value) : defaultValue;
}

const char *XmlUtility::GetAttrChar(const TiXmlElement *element, const char *name)
{
    const char *value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

bool XmlUtility::GetAttrBoolean(const TiXmlElement *element, const char *name, bool defaultValue)
{
    const char *value = element ? element->Attribute(name) : nullptr;
    // The default stands in only for a missing attribute: with a default of true, an empty value
    // or "TRUE" still gives false.
    return value ? std::strcmp(value, "true") == 0 : defaultValue;
}

bool XmlUtility::ExistAttr(const TiXmlElement *element, const char *name)
{
    return element && element->Attribute(name);
}

void XmlUtility::SetAttrBoolean(TiXmlElement *element, const char *name, bool value)
{
    element->SetAttribute(name, value ? "true" : "false");
}

int XmlUtility::GetChildAttrInt(const TiXmlElement *element, const char *childName,
                                const char *name, int defaultValue)
{
    const TiXmlElement *child = element ? element->FirstChildElement(childName) : nullptr;
    return child ? GetAttrInt(child, name, 0) : defaultValue;
}

const char *XmlUtility::GetChildAttrChar(const TiXmlElement *element, const char *childName,
                                         const char *name)
{
    return GetAttrChar(element ? element->FirstChildElement(childName) : nullptr, name);
}

int XmlUtility::GetNodeInt(const TiXmlElement *element)
{
    // A missing element or text arrives as "" and becomes 0, so callers can't tell it from a
    // written 0.
    return ToInt(GetNodeChar(element));
}

const char *XmlUtility::GetNodeChar(const TiXmlElement *element)
{
    const char *text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

int XmlUtility::GetChildNodeInt(const TiXmlElement *element, const char *childName)
{
    return ToInt(GetChildNodeChar(element, childName));
}

const char *XmlUtility::GetChildNodeChar(const TiXmlElement *element, const char *childName)
{
    return GetNodeChar(element ? element->FirstChildElement(childName) : nullptr);
}

void XmlUtility::SetChildNode(TiXmlElement *element, const char *childName, const char *text,
                              bool cdata)
{
    TiXmlElement child(childName);
    TiXmlText content(text ? text : "");
    content.SetCDATA(cdata);
    // InsertEndChild stores a clone, so the text must be in child before child is inserted into
    // element; a later change to either local would not reach the tree.
    child.InsertEndChild(content);
    element->InsertEndChild(child);
}

void XmlUtility::SetChildNode(TiXmlElement *element, const char *childName, int value)
{
    SetChildNode(element, childName, std::to_string(value).c_str(), false);
}

} // namespace kivparser

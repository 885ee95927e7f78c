#pragma once

#include <string>

class TiXmlElement;

namespace kiv {
class Element;
class ElementFactoryManager;
class ElementList;
class PageManager;
class Property;
} // namespace kiv

namespace kivparser {

// The properties live on the element's "style" child, on the element itself and on children
// of their own; both dialects share these two.
void DeserializeProperty(const TiXmlElement *style, const TiXmlElement *element,
                         kiv::Property &property);
void SerializeProperty(const kiv::Property &property, TiXmlElement *style, TiXmlElement *element);

// The editor's element writer and reader: every element, property and editor field as the
// model holds it, and the editor's trigger form.
void SerializeEditorElement(kiv::Element &element, TiXmlElement *xml);
void DeserializeEditorElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::Element &element);

namespace player {

// The small number that the readers and writers dispatch on: one for all shape and line
// kinds, 0 for names of no kind.
int GetElementType(const std::string &typeName);

// Reads the element by its kind; the element was created by the registry for that tag.
void DeserializeElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                        kiv::PageManager &pages, kiv::Element &element);
// Nothing at all without a "style" child.
void DeserializeElementCommon(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::Element &element);
// Fills the XML element that the caller named by the type name.
void SerializeElement(kiv::Element &element, TiXmlElement *xml);
void SerializeElementCommon(kiv::Element &element, TiXmlElement *xml);
// The visible elements in index order, numbered from 0 while they are written; with local
// coordinates the local frame stands in for the frame.
void SerializeElementList(const kiv::ElementList &elements, TiXmlElement *parent,
                          bool localCoordinates);
// The elements of a list element's children, created by the registry by tag name (with the
// parent, when there is one) and read; what the registry does not know is skipped.
void DeserializeChildElements(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                              kiv::PageManager &pages, kiv::ElementList *list,
                              kiv::Element *parent);

} // namespace player
} // namespace kivparser

#pragma once

#include "dialect_p.h"
#include "xmlattributes_p.h"

#include <vector>

class TiXmlElement;

namespace kiv {
class Element;
class ElementFactoryManager;
class ElementList;
class PageManager;
class Property;
} // namespace kiv

namespace kivparser {

// One element in the dialect's element reader or writer.
void ReadElement(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                 kiv::PageManager &pages, kiv::Element &element, Dialect dialect);
void WriteElement(kiv::Element &element, TiXmlElement *xml, Dialect dialect);

// The children of a list element, created by the registry by tag name (with the parent, when
// there is one) and read in the dialect; what the registry does not know is skipped, and what
// the list refuses is deleted.
void ReadElements(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                  kiv::PageManager &pages, kiv::ElementList *list, kiv::Element *parent,
                  Dialect dialect);
// Stably sorted by index. The player writes the visible ones renumbered from 0 (in local
// coordinates when asked); the editor writes all of them as they are.
void WriteElements(std::vector<kiv::Element *> elements, TiXmlElement *parent,
                   bool localCoordinates, Dialect dialect);

// The states of an element: each state's elements are read and written in the dialect.
void ReadStates(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                kiv::PageManager &pages, kiv::Element &element, Dialect dialect);
void WriteStates(const kiv::Element &element, TiXmlElement *xml, Dialect dialect);

// The part every element kind shares: attributes, properties, effects, states and triggers
// (and in the editor's form the element's name and lock flag). Nothing is read without a
// "style" child.
void ReadCommon(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                kiv::PageManager &pages, kiv::Element &element, Dialect dialect);
void WriteCommon(kiv::Element &element, TiXmlElement *xml, Dialect dialect);
// The element a property is read from and its "style" child, each with its attributes.
struct PropertySource
{
    PropertySource(const TiXmlElement *styleXml, const TiXmlElement *elementXml)
        : xml(elementXml)
        , style(styleXml)
        , element(elementXml)
    {
    }

    const TiXmlElement *xml;
    XmlAttributes style;
    XmlAttributes element;
};
// DeserializeProperty with the attributes already gathered.
void ReadProperty(const PropertySource &source, kiv::Property &property);
// The editor's property forms; other kinds go to the shared property reader and writer.
void ReadEditorProperty(const TiXmlElement *style, const TiXmlElement *xml,
                        kiv::Property &property);
void WriteEditorProperty(const kiv::Property &property, TiXmlElement *style, TiXmlElement *xml);

// What one element kind reads and writes beyond the common part, by element type number.
void ReadKindData(int elementType, const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                  kiv::PageManager &pages, kiv::Element &element, Dialect dialect);
void WriteKindData(int elementType, kiv::Element &element, TiXmlElement *xml, Dialect dialect);

// The editor's own data of shapes and lines, images and tables.
void ReadEditorPaint(const TiXmlElement *xml, kiv::Element &element);
void WriteEditorPaint(const kiv::Element &element, TiXmlElement *xml);
void ReadEditorClip(const TiXmlElement *xml, kiv::Element &element);
void WriteEditorClip(const kiv::Element &element, TiXmlElement *xml);
void ReadEditorTable(const TiXmlElement *xml, kiv::Element &element);
void WriteEditorTable(const kiv::Element &element, TiXmlElement *xml);

} // namespace kivparser

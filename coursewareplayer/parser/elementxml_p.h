#pragma once

#include <vector>

class TiXmlElement;

namespace kiv {
class Element;
class ElementFactoryManager;
class PageManager;
} // namespace kiv

namespace kivparser::player {

// What one element kind reads and writes beyond the common part, by element type number.
void DeserializeKind(int elementType, const TiXmlElement *xml,
                     kiv::ElementFactoryManager &factories, kiv::PageManager &pages,
                     kiv::Element &element);
void SerializeKind(int elementType, kiv::Element &element, TiXmlElement *xml);

// The element list writer over any sequence of elements (a list, a group's children).
void SerializeElements(std::vector<kiv::Element *> elements, TiXmlElement *parent,
                       bool localCoordinates);

} // namespace kivparser::player

#pragma once

class TiXmlElement;

namespace kiv {
class ElementFactoryManager;
class Layer;
class PageManager;
} // namespace kiv

namespace kivparser::player {

// Fills a constructed layer from a "slideLayer" element (or from a page element that has no
// layers of its own); the page size places choice questions and whiteboards.
void DeserializeLayer(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                      kiv::PageManager &pages, kiv::Layer &layer, int pageWidth, int pageHeight);
void SerializeLayer(kiv::Layer &layer, TiXmlElement *xml);

} // namespace kivparser::player

#pragma once

#include "dialect_p.h"

class TiXmlElement;

namespace kiv {
class ElementFactoryManager;
class Layer;
class PageManager;
} // namespace kiv

namespace kivparser {

// The layer attributes and children both dialects share; only the elements are read and
// written in the dialect's form. Layer triggers keep the player's form in both.
void ReadLayerBody(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                   kiv::PageManager &pages, kiv::Layer &layer, int pageWidth, int pageHeight,
                   Dialect dialect);
void WriteLayerBody(kiv::Layer &layer, TiXmlElement *xml, Dialect dialect);

} // namespace kivparser

#pragma once

#include "kivplayer_sdk_export.h"

class TiXmlDocument;
class TiXmlElement;

namespace kiv {
class Courseware;
class Element;
class ElementFactoryManager;
class Layer;
class Page;
class PageManager;
class ResourceLibrary;
class StyleLibrary;
} // namespace kiv

namespace kivparser {

// Courseware XML in the editor dialect ("1.8"), the editing side's save format: the model as
// it is, with the editor's own data. Works in memory on the calling thread; text is parsed as
// defensively as in the player dialect.
class KIVPLAYER_SDK_EXPORT EditorParser
{
public:
    // 0, or -1 for a null text (the courseware is left as it was) and for a text without a
    // "courseware" element under its first element, one that does not parse or one nested
    // deeper than 256 elements (the courseware is left empty).
    static int ParseCourseware(const char *text, kiv::Courseware &courseware,
                               kiv::ElementFactoryManager &factories);
    // Appends the courseware as a "kiv" element; the model is not changed.
    static void SerializeCourseware(TiXmlDocument &document, kiv::Courseware &courseware);

    // A page into an element the caller named; and back into an existing page, whose
    // dynamic panels find their pages in the store.
    static void SerializePage(kiv::Page &page, TiXmlElement *element);
    static void DeserializePage(const TiXmlElement *element, kiv::ElementFactoryManager &factories,
                                kiv::PageManager &pages, kiv::Page &page, int defaultWidth,
                                int defaultHeight);

    static void SerializeLayer(kiv::Layer &layer, TiXmlElement *element);
    static void DeserializeLayer(const TiXmlElement *element, kiv::ElementFactoryManager &factories,
                                 kiv::PageManager &pages, kiv::Layer &layer, int pageWidth,
                                 int pageHeight);

    // Appends an element named by the type name to the document.
    static void SerializeElement(TiXmlDocument &document, kiv::Element &element);
    // Reads the text's first element into an element created with its kind; radio buttons and
    // check boxes keep a 60 by 60 frame. A text without an element changes nothing.
    static void DeserializeElement(const char *text, kiv::ElementFactoryManager &factories,
                                   kiv::PageManager &pages, kiv::Element &element);

    // Theme colours and named text styles; reading clears the library first.
    static void SerializeStyleLibrary(const kiv::StyleLibrary &library, TiXmlElement *element);
    static void DeserializeStyleLibrary(const TiXmlElement *element, kiv::StyleLibrary &library);
    // The library's resources and its folder tree; reading clears the library first.
    static void SerializeResourceLibrary(const kiv::ResourceLibrary &library,
                                         TiXmlElement *element);
    static void DeserializeResourceLibrary(const TiXmlElement *element,
                                           kiv::ResourceLibrary &library);
};

} // namespace kivparser

#pragma once

#include "dialect_p.h"
#include "pagexml.h"
#include "primarymedia_p.h"
#include "xmlattributes_p.h"

#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace kiv {
class Courseware;
class ElementFactoryManager;
class KnowledgePointList;
class Page;
class PageManager;
struct Resource;
class Story;
class TimerManager;
class VariableManager;
} // namespace kiv

namespace kivparser {

// The document-level pieces that both dialects read and write alike.

// The "courseware" element under the document's first element, or null.
const TiXmlElement *CoursewareElement(const TiXmlDocument &document);
// A null text gives null and leaves the courseware as it was; otherwise the courseware is
// emptied and the text parsed, and the "courseware" element is null for text that does not
// parse, is nested too deeply or has none.
TiXmlElement *OpenCourseware(const char *text, kiv::Courseware &courseware,
                             TiXmlDocument &document);
// The "kiv" root with its "courseware" element, which carries the merge flag, the dialect's
// version name and the "style" size; returns "courseware".
TiXmlElement *WriteCoursewareHeader(TiXmlDocument &document, const kiv::Courseware &courseware,
                                    const char *versionName);
// Version, merge flag, size, laser track, resources, variables and knowledge points (with
// their page ids in the editor dialect).
void ReadCoursewareHeader(const TiXmlElement *xml, kiv::Courseware &courseware, bool withPageIds);

using PageReader = void (*)(const TiXmlElement *, kiv::ElementFactoryManager &, kiv::PageManager &,
                            kiv::Page &, int, int);
// Creates every page of "chapters"/"chapter"/"pages" in the store (numbered pages first, a
// repeated id naming the page made before), then reads each once with the reader.
void ReadPages(const TiXmlElement *xml, kiv::Courseware &courseware,
               kiv::ElementFactoryManager &factories, PageReader reader);
// The same for a tree read once: each page's element is deleted from it once its page is read.
void ReadPagesDeletingTheirXml(TiXmlElement *xml, kiv::Courseware &courseware,
                               kiv::ElementFactoryManager &factories, PageReader reader);
// The "res" children of "primary" with an id, in document order.
std::vector<PrimaryMediaEntry> PrimaryEntries(const TiXmlElement *courseware);
// The page's layers from "slideLayers" (the player starts at the first "slideLayer", the editor
// takes every child), or, without it, one base layer read from the page element itself.
void ReadPageLayers(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                    kiv::PageManager &pages, kiv::Page &page, Dialect dialect);
// The eight control flags of a page, in the order both writers use.
void ReadPageFlags(const XmlAttributes &xml, kiv::Page &page);
void WritePageFlags(const kiv::Page &page, TiXmlElement *xml);
// References to the pages of the store in store order, each with the page's own times; the
// player leaves out pages with a negative number.
void AppendStorePages(kiv::Story &story, const kiv::PageManager &pages, bool numberedOnly);
// A slice of the primary medium the record describes, over the entry's span.
void AppendEntrySlice(kiv::Story &story, const kiv::Resource &record, const std::string &id,
                      const PrimarySpan &span, bool withRes);

// Replaces the page's timers; relative timers are kept, the others converted.
void ReadTimers(const TiXmlElement *timers, kiv::Page &page, bool relative);

void WriteVariables(const kiv::VariableManager &table, TiXmlElement *courseware);
// Nothing without knowledge points.
void WriteKnowledgePoints(const kiv::KnowledgePointList &list, TiXmlElement *courseware,
                          bool withPageIds);
TiXmlElement *WriteTimers(const kiv::TimerManager &timers, TiXmlElement *page);
TiXmlElement *WriteStory(const kiv::Story &story, TiXmlElement *stories);

} // namespace kivparser

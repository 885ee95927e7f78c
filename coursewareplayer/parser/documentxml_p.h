#pragma once

#include "pagexml.h"

#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace kiv {
class Courseware;
class ElementFactoryManager;
class KnowledgePointList;
class Page;
class PageManager;
class Story;
class TimerManager;
class VariableManager;
} // namespace kiv

namespace kivparser {

// The document-level pieces that both dialects read and write alike.

// The "courseware" element under the document's first element, or null.
const TiXmlElement *CoursewareElement(const TiXmlDocument &document);
// Version, merge flag, size, laser track, resources, variables and knowledge points (with
// their page ids in the editor dialect).
void ReadCoursewareHeader(const TiXmlElement *xml, kiv::Courseware &courseware, bool withPageIds);

using PageReader = void (*)(const TiXmlElement *, kiv::ElementFactoryManager &, kiv::PageManager &,
                            kiv::Page &, int, int);
// Creates every page of "chapters"/"chapter"/"pages" in the store (numbered pages first, a
// repeated id naming the page made before), then reads each once with the reader.
void ReadPages(const TiXmlElement *xml, kiv::Courseware &courseware,
               kiv::ElementFactoryManager &factories, PageReader reader);
// The "res" children of "primary" with an id, in document order.
std::vector<PrimaryMediaEntry> PrimaryEntries(const TiXmlElement *courseware);
// Replaces the page's timers; relative timers are kept, the others converted.
void ReadTimers(const TiXmlElement *timers, kiv::Page &page, bool relative);

void WriteVariables(const kiv::VariableManager &table, TiXmlElement *courseware);
// Nothing without knowledge points.
void WriteKnowledgePoints(const kiv::KnowledgePointList &list, TiXmlElement *courseware,
                          bool withPageIds);
TiXmlElement *WriteTimers(const kiv::TimerManager &timers, TiXmlElement *page);
TiXmlElement *WriteStory(const kiv::Story &story, TiXmlElement *stories);

} // namespace kivparser

#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace kiv {
class Element;
class ElementFactoryManager;
class Page;
class PageManager;
class Story;
} // namespace kiv

namespace kivparser {

// One "res" of the courseware's "primary" element: the id of its medium and the element.
using PrimaryMediaEntry = std::pair<std::string, const TiXmlElement *>;

// Adds the ids of the pages that a dynamic panel shows, looking into groups.
void EnumDynamicPanel(const kiv::Element &element, std::set<int> &pageIds);
void EnumRefPages(const kiv::Page &page, std::set<int> &pageIds);

namespace player {

// Fills a page that the page store created; the default size is the courseware's.
void DeserializePage(const TiXmlElement *xml, kiv::ElementFactoryManager &factories,
                     kiv::PageManager &pages, kiv::Page &page, int defaultWidth, int defaultHeight);
// Fills a story with its page references and, when it names primary media, every entry.
void DeserializeStory(const TiXmlElement *xml, kiv::Story &story, kiv::PageManager &pages,
                      const std::vector<PrimaryMediaEntry> &entries);

} // namespace player
} // namespace kivparser

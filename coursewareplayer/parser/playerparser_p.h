#pragma once

#include <string>

class TiXmlElement;

namespace kiv {
class Courseware;
class ElementFactoryManager;
class ResourceManager;
} // namespace kiv

namespace kivparser {

// The readings of a parsed player-dialect "courseware" element, one text parse serving both.

// Fills the emptied courseware.
void BuildPlayerCourseware(const TiXmlElement *xml, kiv::Courseware &courseware,
                           kiv::ElementFactoryManager &factories);
// Empties the table and fills it; the laser track's resource id when the text names one.
void ReadPlayerResources(const TiXmlElement *xml, kiv::ResourceManager &table,
                         std::string &laserResId);

} // namespace kivparser

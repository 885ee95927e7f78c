#pragma once

class TiXmlElement;

namespace kiv {
class ResourceManager;
} // namespace kiv

namespace kivparser {

// Replaces the table's records by those of a "resources" element; a repeated id updates the
// record read before. Extensions are kept as the text gives them (lower case): file names are
// the loading layer's business.
void DeserializeResources(const TiXmlElement *resources, kiv::ResourceManager &table);

// The editor's form: one "res" per record in id order, with the tag.
void SerializeEditorResources(const kiv::ResourceManager &table, TiXmlElement *resources);

namespace player {

// One "res" per record in id order; the tag is not written.
void SerializeResources(const kiv::ResourceManager &table, TiXmlElement *resources);

} // namespace player
} // namespace kivparser

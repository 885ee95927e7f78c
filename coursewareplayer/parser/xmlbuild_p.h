#pragma once

#include <tinyxml.h>

#include <string>

namespace kivparser {

// Links a new child element at the end and returns it for filling, so that writing a tree
// never copies the subtrees already written.
inline TiXmlElement *AppendElement(TiXmlNode *parent, const std::string &tag)
{
    auto *child = new TiXmlElement(tag);
    parent->LinkEndChild(child);
    return child;
}

} // namespace kivparser

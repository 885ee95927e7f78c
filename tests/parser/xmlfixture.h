#pragma once

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// Small XML snippets for the tests: parsed into a document that owns them.
class Xml
{
public:
    explicit Xml(const std::string &text)
    {
        m_document.Parse(text.c_str());
        EXPECT_FALSE(m_document.Error()) << m_document.ErrorDesc() << " in " << text;
    }

    const TiXmlElement *Root() const { return m_document.RootElement(); }
    // The first descendant element with that tag, depth first.
    const TiXmlElement *Find(const std::string &tag) const { return Find(Root(), tag); }

    static const TiXmlElement *Find(const TiXmlElement *from, const std::string &tag)
    {
        if (!from)
            return nullptr;
        if (from->ValueStr() == tag)
            return from;
        for (const TiXmlElement *child = from->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (const TiXmlElement *found = Find(child, tag))
                return found;
        }
        return nullptr;
    }

private:
    TiXmlDocument m_document;
};

// The element as text on one line, attributes in their order.
inline std::string Print(const TiXmlNode &node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

inline std::string Attr(const TiXmlElement *element, const char *name)
{
    const char *value = element ? element->Attribute(name) : nullptr;
    return value ? value : "<missing>";
}

inline std::string ReadFixture(const std::string &name)
{
    std::ifstream file(std::string(KIV_PARSER_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << "no fixture " << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

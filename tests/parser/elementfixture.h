#pragma once

#include "xmlfixture.h"

#include "model/element.h"
#include "model/elementfactorymanager.h"
#include "model/pagemanager.h"

#include <memory>
#include <string>

// Elements read from and written to XML snippets by one dialect's element reader and writer.
template<auto Read, auto Write> class ElementFixture : public testing::Test
{
protected:
    ElementFixture()
        : m_pages(&m_factories)
    {
    }

    // The element of the XML's tag, created by the registry and read.
    template<typename Kind = kiv::Element> std::unique_ptr<Kind> ReadXml(const std::string &text)
    {
        Xml xml(text);
        std::unique_ptr<kiv::Element> element(
            m_factories.CreateElement(xml.Root()->Value(), 0, nullptr));
        EXPECT_NE(element, nullptr) << text;
        if (!element)
            return nullptr;
        Read(xml.Root(), m_factories, m_pages, *element);
        auto *kind = dynamic_cast<Kind *>(element.get());
        EXPECT_NE(kind, nullptr);
        if (kind)
            element.release();
        return std::unique_ptr<Kind>(kind);
    }

    static std::unique_ptr<TiXmlElement> WriteXml(kiv::Element &element)
    {
        auto xml = std::make_unique<TiXmlElement>(element.GetTypeName());
        Write(element, xml.get());
        return xml;
    }

    kiv::ElementFactoryManager m_factories;
    kiv::PageManager m_pages;
};

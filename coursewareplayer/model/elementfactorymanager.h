#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

class Element;
class ElementFactory;

// Creates elements by type name, as the document readers meet them. Holds one factory per
// name and owns the factories it stores.
class ElementFactoryManager
{
public:
    // With the factories of the 36 element kinds.
    ElementFactoryManager();
    ElementFactoryManager(const ElementFactoryManager &) = delete;
    ElementFactoryManager &operator=(const ElementFactoryManager &) = delete;
    ~ElementFactoryManager();

    // Takes the factory over; a name already stored keeps its factory and the new one stays
    // the caller's. Null is ignored.
    void RegisterFactory(ElementFactory *factory);
    // Deletes the factory stored under the name of the one passed in and that one too; nothing
    // when the name is not stored.
    void DeRegisterFactory(ElementFactory *factory);
    // A new element of the kind with that exact name, or null; a parent owns it, otherwise the
    // caller does. An id of 0 draws a new id.
    Element *CreateElement(const char *typeName, int id, Element *parent) const;
    void DestroyElement(Element *element) const;
    // The names of the kinds it makes, in name order: what every layer above has a row for.
    std::vector<std::string> GetTypeNames() const;

private:
    // Found by a view of the name, so that creating an element copies no name.
    std::map<std::string, std::unique_ptr<ElementFactory>, std::less<>> m_factories;
};

} // namespace kiv

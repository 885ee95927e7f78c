#pragma once

#include "pooled.h"
#include "triggerlist.h"

#include <cstdint>
#include <string>

namespace kiv {

// What pages, layers and elements share: an id, a kind, a name and their own triggers.
class Object : public Pooled
{
public:
    enum class ObjectType : std::int32_t { Page = 1, Layer = 2, Element = 3 };

    // The trigger list is owned by the id.
    Object(int id, ObjectType type);
    // Same id, kind and name; a deep copy of the triggers.
    Object(const Object &other) = default;
    Object &operator=(const Object &) = delete;
    virtual ~Object() = default;

    ObjectType GetType() const { return m_type; }
    TriggerList &GetTriggerList() { return m_triggers; }
    const TriggerList &GetTriggerList() const { return m_triggers; }

    // Whoever changes the id also gives the trigger list the new owner id (SetOwnerId).
    int id;
    // A page's title, a layer's name.
    std::string name;

private:
    ObjectType m_type;
    TriggerList m_triggers;
};

} // namespace kiv

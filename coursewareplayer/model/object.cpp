/*
 * Sets up the shared base, making the id the trigger list's owner.
 */
#include "object.h"

namespace kiv {

Object::Object(int id, ObjectType type)
    : id(id)
    , m_type(type)
    , m_triggers(id)
{
}

} // namespace kiv

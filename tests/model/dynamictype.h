#pragma once

#include <typeinfo>

// The dynamic type of what a pointer points at, for comparing the kinds of copies.
template<typename T> const std::type_info &DynamicType(const T *object)
{
    return typeid(*object);
}

/*
 * Routes container storage through PoolTake and PoolGive, so small arrays share the pools used by
 * the model's objects.
 */
#pragma once

#include "pooled.h"

#include <cstddef>
#include <vector>

namespace kiv {

// Gives standard containers the pools' memory.
template<typename T> class PoolAllocator
{
public:
    using value_type = T;

    PoolAllocator() = default;
    template<typename U> PoolAllocator(const PoolAllocator<U> &) noexcept { }

    T *allocate(std::size_t count) { return static_cast<T *>(PoolTake(count * sizeof(T))); }
    void deallocate(T *pointer, std::size_t count) noexcept
    {
        // The count must equal the allocated one, since the size decides which pool gets the
        // memory back.
        PoolGive(pointer, count * sizeof(T));
    }

    // There is no state, so any instance may free another's memory.
    template<typename U> bool operator==(const PoolAllocator<U> &) const noexcept { return true; }
    template<typename U> bool operator!=(const PoolAllocator<U> &) const noexcept { return false; }
};

// The model's own lists.
template<typename T> using PooledVector = std::vector<T, PoolAllocator<T>>;

} // namespace kiv

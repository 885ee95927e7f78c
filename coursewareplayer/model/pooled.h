#pragma once

#include <cstddef>

namespace kiv {

// Memory for the model's small, numerous objects (pages, layers, elements, properties,
// triggers, their cases, conditions and actions, effects) and for the lists that hold them comes
// from pools of equal-sized slots instead of one heap block each. A courseware holds hundreds
// of thousands of them; the heap pays for each block when it is made and again, long after,
// when it merges the freed ones. Ownership is unchanged: each object is still deleted by its
// owner, and its slot goes back to its pool. A pool gives its memory back, but for one slab,
// once its last slot is free. Sizes beyond the largest slot come from the heap, and so does
// everything under the sanitizers or in a process that runs the leak checker's runtime, so
// that their checks see every object.
bool PoolsInUse();

void *PoolTake(std::size_t size);
void PoolGive(void *pointer, std::size_t size) noexcept;

// A base whose objects live in the pools.
class Pooled
{
public:
    static void *operator new(std::size_t size) { return PoolTake(size); }
    static void operator delete(void *pointer, std::size_t size) noexcept
    {
        PoolGive(pointer, size);
    }
};

} // namespace kiv

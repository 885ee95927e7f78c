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
// everything under the sanitizers, so that their checks see every object.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPoolsInUse = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPoolsInUse = false;
#else
constexpr bool kPoolsInUse = true;
#endif
#else
constexpr bool kPoolsInUse = true;
#endif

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

#include "pooled.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

// Defined only when the leak checker's runtime is in the process, as when it is preloaded.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace kiv {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargestSlot = 512;
constexpr std::size_t kSlabBytes = 64 * 1024;

// Slots of one size, cut from slabs; a freed slot holds the link to the next free one.
class Pool
{
public:
    void *Take(std::size_t slotBytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free) {
            ++m_live;
            FreeSlot *slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (static_cast<std::size_t>(m_end - m_bump) < slotBytes)
            AddSlab();
        ++m_live;
        void *slot = m_bump;
        m_bump += slotBytes;
        return slot;
    }

    void Give(void *pointer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto *slot = static_cast<FreeSlot *>(pointer);
        slot->next = m_free;
        m_free = slot;
        if (--m_live == 0)
            ReleaseSlabs();
    }

private:
    struct FreeSlot
    {
        FreeSlot *next;
    };

    void AddSlab()
    {
        // Listed before it is taken, so a slab is never out of the list.
        m_slabs.push_back(nullptr);
        auto *slab = static_cast<char *>(std::malloc(kSlabBytes));
        if (!slab) {
            m_slabs.pop_back();
            throw std::bad_alloc();
        }
        m_slabs.back() = slab;
        m_bump = slab;
        m_end = slab + kSlabBytes;
    }

    // Keeps the first slab, so a pool whose one object comes and goes does not take and free
    // a slab each time.
    void ReleaseSlabs()
    {
        for (std::size_t i = 1; i < m_slabs.size(); ++i)
            std::free(m_slabs[i]);
        m_slabs.resize(1);
        m_free = nullptr;
        m_bump = m_slabs.front();
        m_end = m_bump + kSlabBytes;
    }

    std::mutex m_mutex;
    FreeSlot *m_free = nullptr;
    char *m_bump = nullptr;
    char *m_end = nullptr;
    std::size_t m_live = 0;
    std::vector<char *> m_slabs;
};

std::size_t SlotBytes(std::size_t size)
{
    return std::max(kGranule, (size + kGranule - 1) / kGranule * kGranule);
}

Pool &PoolFor(std::size_t slotBytes)
{
    // Never destroyed: objects freed while the process exits still find their pool.
    static Pool *const s_pools = new Pool[kLargestSlot / kGranule];
    return s_pools[slotBytes / kGranule - 1];
}

} // namespace

bool PoolsInUse()
{
    // Fixed for the life of the process, so every object goes back where it came from. A leak
    // inside a slab would hide from the leak checker, since the pools still hold the slab.
    return !kSanitized && !__lsan_do_leak_check;
}

void *PoolTake(std::size_t size)
{
    const std::size_t slotBytes = SlotBytes(size);
    if (!PoolsInUse() || slotBytes > kLargestSlot)
        return ::operator new(size);
    return PoolFor(slotBytes).Take(slotBytes);
}

void PoolGive(void *pointer, std::size_t size) noexcept
{
    if (!pointer)
        return;
    const std::size_t slotBytes = SlotBytes(size);
    if (!PoolsInUse() || slotBytes > kLargestSlot) {
        ::operator delete(pointer);
        return;
    }
    PoolFor(slotBytes).Give(pointer);
}

} // namespace kiv

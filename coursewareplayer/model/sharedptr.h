#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kiv {

// A counted handle that runs one callback when the number of holders falls from 2 to 1 and a
// deleter when it falls to 0 (without a deleter the object is deleted). The count is a plain
// integer: handles are used from one thread at a time. The count and both callbacks live
// once per object, beside each other, so that a copy of a handle costs no allocation.
template<typename T> class SharedPtr
{
public:
    using Callback = std::function<void(T *)>;

    SharedPtr() = default;
    SharedPtr(T *pointer, Callback onOne, Callback deleter)
        : m_pointer(pointer)
        , m_shared(pointer ? new Shared { 1, std::move(onOne), std::move(deleter) } : nullptr)
    {
    }
    SharedPtr(const SharedPtr &other)
        : m_pointer(other.m_pointer)
        , m_shared(other.m_shared)
    {
        if (m_shared)
            ++m_shared->count;
    }
    SharedPtr(SharedPtr &&other) noexcept { Swap(other); }
    SharedPtr &operator=(const SharedPtr &other)
    {
        if (this != &other) {
            SharedPtr copy(other);
            Release();
            Swap(copy);
        }
        return *this;
    }
    SharedPtr &operator=(SharedPtr &&other) noexcept
    {
        if (this != &other) {
            Release();
            Swap(other);
        }
        return *this;
    }
    ~SharedPtr() { Release(); }

    T *Get() const { return m_pointer; }
    T *operator->() const { return m_pointer; }
    T &operator*() const { return *m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // The number of handles that hold the object; 0 for an empty handle.
    std::uint32_t UseCount() const { return m_shared ? m_shared->count : 0; }
    // Releases the hold and leaves the handle empty.
    void Reset() { Release(); }

private:
    struct Shared
    {
        std::uint32_t count;
        Callback onOne;
        Callback deleter;
    };

    void Swap(SharedPtr &other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        std::swap(m_shared, other.m_shared);
    }

    void Release()
    {
        if (!m_shared)
            return;
        // The handle is empty before any callback runs: a callback may release other handles
        // to the same object, or free the store that held this one.
        T *pointer = std::exchange(m_pointer, nullptr);
        Shared *shared = std::exchange(m_shared, nullptr);
        const std::uint32_t holders = shared->count--;
        if (holders == 2 && shared->onOne) {
            // A copy: the callback may release the last handle, and the shared part with it.
            const Callback onOne = shared->onOne;
            onOne(pointer);
        } else if (holders == 1) {
            const Callback deleter = std::move(shared->deleter);
            delete shared;
            if (deleter)
                deleter(pointer);
            else
                delete pointer;
        }
    }

    T *m_pointer = nullptr;
    Shared *m_shared = nullptr;
};

} // namespace kiv

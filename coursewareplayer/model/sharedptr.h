#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kiv {

// A counted handle that runs one callback when the number of holders falls from 2 to 1 and a
// deleter when it falls to 0 (without a deleter the object is deleted). The count is a plain
// integer: handles are used from one thread at a time.
template<typename T> class SharedPtr
{
public:
    using Callback = std::function<void(T *)>;

    SharedPtr() = default;
    SharedPtr(T *pointer, Callback onOne, Callback deleter)
        : m_pointer(pointer)
        , m_onOne(std::move(onOne))
        , m_deleter(std::move(deleter))
        , m_count(pointer ? new std::uint32_t(1) : nullptr)
    {
    }
    SharedPtr(const SharedPtr &other)
        : m_pointer(other.m_pointer)
        , m_onOne(other.m_onOne)
        , m_deleter(other.m_deleter)
        , m_count(other.m_count)
    {
        if (m_count)
            ++*m_count;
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
    std::uint32_t UseCount() const { return m_count ? *m_count : 0; }
    // Releases the hold and leaves the handle empty.
    void Reset() { Release(); }

private:
    void Swap(SharedPtr &other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        std::swap(m_onOne, other.m_onOne);
        std::swap(m_deleter, other.m_deleter);
        std::swap(m_count, other.m_count);
    }

    void Release()
    {
        if (!m_count)
            return;
        // The handle is empty before any callback runs: a callback may release other handles
        // to the same object, or free the store that held this one.
        T *pointer = std::exchange(m_pointer, nullptr);
        std::uint32_t *count = std::exchange(m_count, nullptr);
        Callback onOne = std::move(m_onOne);
        Callback deleter = std::move(m_deleter);
        m_onOne = nullptr;
        m_deleter = nullptr;
        const std::uint32_t holders = (*count)--;
        if (holders == 2 && onOne) {
            onOne(pointer);
        } else if (holders == 1) {
            delete count;
            if (deleter)
                deleter(pointer);
            else
                delete pointer;
        }
    }

    T *m_pointer = nullptr;
    Callback m_onOne;
    Callback m_deleter;
    std::uint32_t *m_count = nullptr;
};

} // namespace kiv

#pragma once

// A kernel interface fetched for one use: released when the holder goes, so an early return
// cannot keep a reference.
template<typename Interface> class KernelRef
{
public:
    explicit KernelRef(Interface *held)
        : m_held(held)
    {
    }
    ~KernelRef()
    {
        if (m_held)
            m_held->release();
    }
    KernelRef(const KernelRef &) = delete;
    KernelRef &operator=(const KernelRef &) = delete;

    Interface *operator->() const { return m_held; }
    Interface *get() const { return m_held; }
    explicit operator bool() const { return m_held != nullptr; }

private:
    Interface *m_held;
};

#pragma once

#include <atomic>

// The counted interface every kernel interface and observer begins with: query, add a
// reference, release, in this order.
class IVnUnknown
{
public:
    virtual long queryInterface(void **object) = 0;
    virtual unsigned long addRef() = 0;
    virtual unsigned long release() = 0;

protected:
    virtual ~IVnUnknown() = default;
};

// The counted base of kernel observers. The kernel keeps no references to observers, and a
// count that reaches 0 never deletes: the creator owns and deletes its observer, so an object
// that another owner holds (a window, a form) cannot be freed under it.
template<typename Interface> class CUnknownObject : public Interface
{
public:
    long queryInterface(void **object) override
    {
        if (!object)
            return -1;
        *object = static_cast<Interface *>(this);
        addRef();
        return 0;
    }
    unsigned long addRef() override { return ++m_count; }
    unsigned long release() override
    {
        // Never below 0, and never a delete.
        unsigned long count = m_count.load();
        while (count > 0 && !m_count.compare_exchange_weak(count, count - 1)) { }
        return count > 0 ? count - 1 : 0;
    }

protected:
    CUnknownObject() = default;
    ~CUnknownObject() override = default;

private:
    std::atomic<unsigned long> m_count { 0 };
};

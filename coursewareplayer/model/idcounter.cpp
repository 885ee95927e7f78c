/*
 * Seeds a counter from the clock and steps it in unsigned arithmetic, so 2147483647 is followed by
 * -2147483648.
 */
#include "idcounter_p.h"

#include <ctime>

namespace kiv {

IdCounter::IdCounter()
    : m_value(static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr))))
{
}

std::int32_t IdCounter::Next()
{
    m_value = After(m_value);
    return m_value;
}

std::int32_t IdCounter::After(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

} // namespace kiv

#pragma once

#include <cstdint>

namespace kiv {

// The process-wide id counters all start from the calendar time in whole seconds, cut to 32
// bits, and count up from there.
class IdCounter
{
public:
    IdCounter();

    // Adds 1 and returns the new value.
    std::int32_t Next();
    std::int32_t Value() const { return m_value; }
    void Set(std::int32_t value) { m_value = value; }

    // One above the value, wrapping instead of overflowing.
    static std::int32_t After(std::int32_t value);

private:
    std::int32_t m_value;
};

} // namespace kiv

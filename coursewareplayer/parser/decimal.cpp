/*
 * Turns the leading decimal number of a text into a 64-bit value without overflow. Callers tell
 * "no number" from a true 0 by the read flag, and ClampToInt then narrows the value for int
 * fields.
 */
#include "decimal_p.h"

#include <limits>

namespace kivparser {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

Decimal ReadDecimal(const char *text)
{
    Decimal result;
    result.end = text;
    if (!text)
        return result;
    const char *p = text;
    while (IsBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Below this in size, ten times the value and a digit always fit.
    constexpr std::int64_t kSafe = kMax / 10 - 1;
    const char *digits = p;
    std::int64_t value = 0;
    // Accumulated towards the sign, so the most negative value fits as well.
    if (negative) {
        for (; *p >= '0' && *p <= '9'; ++p) {
            const int digit = *p - '0';
            // The division rounds towards zero, so the test is exact at the edge:
            // -922337203685477580 still takes an 8, which gives the minimum, while a 9 saturates.
            // Once saturated, the value fails both tests and stays put.
            if (value > -kSafe || value >= (kMin + digit) / 10)
                value = value * 10 - digit;
            else
                value = kMin;
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p) {
            const int digit = *p - '0';
            if (value < kSafe || value <= (kMax - digit) / 10)
                value = value * 10 + digit;
            else
                value = kMax;
        }
    }
    // A sign or blanks without a digit count as nothing read, and end stays at the start of the
    // text.
    result.read = p != digits;
    if (result.read) {
        result.value = value;
        result.end = p;
    }
    return result;
}

int ClampToInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace kivparser

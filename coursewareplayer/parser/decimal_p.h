#pragma once

#include <cstdint>

namespace kivparser {

struct Decimal
{
    std::int64_t value = 0;
    bool read = false;
    // Behind the last character taken.
    const char *end = nullptr;
};

// Blanks, one optional sign and the digits that follow, saturating at the 64-bit range.
Decimal ReadDecimal(const char *text);
int ClampToInt(std::int64_t value);
bool IsBlank(char c);

} // namespace kivparser

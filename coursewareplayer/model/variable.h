#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// A declared courseware variable with its initial value as text.
struct Variable
{
    std::int32_t id = 0;
    // 0 text, 1 number, 2 bool.
    std::int32_t type = 0;
    std::string name;
    std::string value;
    // The player keeps the current value with the learner's record.
    bool persistent = true;
};

} // namespace kiv

#pragma once

#include <string>
#include <vector>

namespace kivparser {

// Every non-empty piece of the text that a ";" follows, in order; the rest is dropped.
std::vector<std::string> ReadThemeColors(const std::string &value);

} // namespace kivparser

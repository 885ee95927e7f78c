#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace kiv {

class Courseware;

// Services the whole model shares: the process-wide id source, text helpers and time
// arithmetic that saturates instead of overflowing.
class Utility
{
public:
    // Adds 1 to the process-wide id counter and returns it. The counter starts from the
    // calendar time in seconds on first use; the increment takes no lock.
    static int GenUniqueId();

    // ASCII lower case, byte by byte.
    static std::string ToLower(const std::string &text);

    // Replaces every occurrence of from, left to right, never inside inserted text. An empty
    // from leaves the text unchanged. Returns text.
    static std::string &Replace(std::string &text, const std::string &from, const std::string &to);

    // Rich text set in an Arabic font and aligned right gets a right-to-left direction instead.
    static std::string CompatibilityRTL(const std::string &text);

    // The ids of the stories reachable from the first story through goto-story actions, in the
    // reverse order of a breadth-first visit: the first story's id comes last. Empty for fewer
    // than two stories.
    static void BreadthFirstSearch(const Courseware &courseware, std::list<int> &out);

    // Time arithmetic in milliseconds, clamped to the 64-bit range.
    static std::int64_t AddTimes(std::int64_t a, std::int64_t b);
    static std::int64_t SubtractTimes(std::int64_t a, std::int64_t b);
    static std::int64_t MultiplyTimes(std::int64_t a, std::int64_t b);
};

} // namespace kiv

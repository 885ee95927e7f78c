/*
 * Draws process-wide ids from one counter built on first use, edits text in place or as copies,
 * and does 64-bit time arithmetic that stops at the limits of the range. The counter is the only
 * changing state kept between calls. CompatibilityRTL tests its text first and leaves the edit
 * itself to Replace.
 */
#include "utility.h"

#include "idcounter_p.h"

#include <limits>

namespace kiv {

namespace {

constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinTime = std::numeric_limits<std::int64_t>::min();

IdCounter &UniqueIds()
{
    // Built on the first call, and once only even if several threads arrive together.
    static IdCounter s_counter;
    return s_counter;
}

bool ContainsArabicFont(const std::string &text)
{
    // The bold and UI variants contain their base names, so the base names decide.
    static const char *const s_families[]
        = { "Noto Kufi Arabic", "Noto Naskh Arabic", "Simplified Arabic" };
    for (const char *family : s_families) {
        if (text.find(family) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

int Utility::GenUniqueId()
{
    return UniqueIds().Next();
}

std::string Utility::ToLower(const std::string &text)
{
    std::string lower = text;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string &Utility::Replace(std::string &text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return text;
    std::string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Stepping over the inserted text ends the loop even when to contains from: replacing "a"
        // by "aa" turns "aa" into "aaaa".
        pos += to.size();
    }
    return text;
}

std::string Utility::CompatibilityRTL(const std::string &text)
{
    std::string result = text;
    static const std::string s_alignRight = "align=\"right\"";
    static const std::string s_dirRtl = "dir='rtl'";
    // Text that already has the direction attribute is returned as it is, so a second one is never
    // added.
    if (!ContainsArabicFont(result) || result.find(s_alignRight) == std::string::npos
        || result.find(s_dirRtl) != std::string::npos)
        return result;
    return Replace(result, s_alignRight, s_dirRtl);
}

std::int64_t Utility::AddTimes(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // A sum overflows only when both signs agree, so b alone tells which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMaxTime : kMinTime;
    return sum;
}

std::int64_t Utility::SubtractTimes(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    // Subtracting a negative b can only overflow upward: 0 - kMinTime gives kMaxTime.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? kMaxTime : kMinTime;
    return difference;
}

std::int64_t Utility::MultiplyTimes(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    // Neither factor is zero once the product has overflowed, so equal signs mean too large.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) == (b < 0) ? kMaxTime : kMinTime;
    return product;
}

} // namespace kiv

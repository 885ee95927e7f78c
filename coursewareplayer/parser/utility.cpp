/*
 * Turns times and integer lists into text and back, and splits and replaces strings. The two
 * number readers share one pattern: ReadDecimal yields a value and the place where it stopped,
 * blanks are skipped, and one separator character is stepped over. An unreadable time gives -1,
 * while a list keeps the integers read before the stop.
 */
#include "utility.h"

#include "decimal_p.h"
#include "xmltime_p.h"

#include "model/utility.h"

#include <cinttypes>
#include <cstdio>

namespace kivparser {

std::string Utility::MsecsToString(std::int64_t msecs)
{
    if (msecs < 0)
        return std::string();
    // For 3723004: seconds is 3723, minutes 62, then 3723 - 3720 = 3 and 3723004 - 3723000 = 4,
    // written as 62:03.004.
    const std::int64_t seconds = msecs / 1000;
    const std::int64_t minutes = seconds / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02d.%03d", minutes,
                  static_cast<int>(seconds - minutes * 60),
                  static_cast<int>(msecs - seconds * 1000));
    return text;
}

std::int64_t Utility::StringToMsecs(const std::string &text)
{
    return ReadMsecs(text.c_str());
}

std::int64_t ReadMsecs(const char *text)
{
    if (!*text)
        return -1;
    // Minutes, a separator, seconds, a separator, milliseconds; blanks may stand before each.
    const char *p = text;
    std::int64_t numbers[3] = {};
    char separators[2] = {};
    for (int i = 0; i < 3; ++i) {
        const Decimal number = ReadDecimal(p);
        if (!number.read || number.value == -1)
            return -1;
        numbers[i] = number.value;
        p = number.end;
        // Text behind the milliseconds is not looked at. They are a count, not a fraction: 00:01.5
        // gives 1000 + 5 = 1005.
        if (i == 2)
            break;
        while (IsBlank(*p))
            ++p;
        if (!*p)
            return -1;
        separators[i] = *p++;
    }
    if (separators[0] != ':' || separators[1] != '.')
        return -1;
    using kiv::Utility;
    return Utility::AddTimes(Utility::AddTimes(Utility::MultiplyTimes(numbers[0], 60000),
                                               Utility::MultiplyTimes(numbers[1], 1000)),
                             numbers[2]);
}

std::string Utility::Join(const std::vector<int> &values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

void Utility::Split(const std::string &text, std::vector<int> &values, int minCount, int limit)
{
    values.clear();
    const char *p = text.c_str();
    // Widening to 64 bits keeps limit - 1 from overflowing and lets a limit of 1 or less read
    // nothing.
    while (static_cast<std::int64_t>(values.size()) < static_cast<std::int64_t>(limit) - 1) {
        const Decimal number = ReadDecimal(p);
        if (!number.read)
            break;
        values.push_back(ClampToInt(number.value));
        p = number.end;
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        // Which character separates is not checked, so 1;2 reads like 1,2.
        ++p;
    }
    // Only lengthens: a list already longer than minCount stays whole.
    if (minCount > 0 && values.size() < static_cast<std::size_t>(minCount))
        values.resize(static_cast<std::size_t>(minCount), 0);
}

void Utility::SplitString(const std::string &text, const std::string &delimiters,
                          std::vector<std::string> &pieces)
{
    pieces.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cut
            = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        if (cut == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, cut - start));
        // With a comma and a blank as delimiters, "a, b" is cut at 1 and goes on at 3.
        start = cut + delimiters.size();
    }
}

std::string &Utility::Replace(std::string &text, const std::string &from, const std::string &to)
{
    return kiv::Utility::Replace(text, from, to);
}

} // namespace kivparser

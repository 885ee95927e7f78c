/*
 * Converts whole JSON numbers to int; strings, null and missing values give the fallback.
 */
#include "jsonnumber.h"

#include <QJsonValue>

#include <cmath>

namespace qcorvane {

int jsonInt(const QJsonValue &value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    // The range is tested before the cast, which is undefined beyond int: 7.0 gives 7, 7.5 the
    // fallback.
    const double number = value.toDouble();
    return std::floor(number) == number && std::abs(number) <= 2147483647.0 ? int(number)
                                                                            : fallback;
}

} // namespace qcorvane

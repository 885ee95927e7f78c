#pragma once

class QJsonValue;

namespace qcorvane {

// The value when it is an integral JSON number within 32 bits, else fallback.
int jsonInt(const QJsonValue &value, int fallback);

} // namespace qcorvane

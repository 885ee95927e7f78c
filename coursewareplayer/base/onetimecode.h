#pragma once

#include <QByteArray>

namespace kivqbase::crypt {

enum class OtpHash { Sha1, Sha256, Sha512 };

// HOTP (RFC 4226): `digits` (4 to 8) decimal digits with leading zeros; empty for a digit
// count outside that range.
QByteArray hotp(const QByteArray &secret, quint64 counter, int digits, OtpHash hash);

// TOTP (RFC 6238) at `unixTime`, with the given step and start time in seconds; empty for a
// step below 1, a time before the start or a bad digit count.
QByteArray totp(const QByteArray &secret, qint64 unixTime, int digits, OtpHash hash,
                int stepSeconds = 30, qint64 startTime = 0);

} // namespace kivqbase::crypt

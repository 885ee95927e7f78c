/*
 * Turns key text into key bytes in two steps: parseSupplied tells the accepted forms apart by
 * length and content, and derive mixes in the course id if there is one. fromSupplied chains them
 * and stops at an empty result, so refused text never reaches the HMAC.
 */
#include "hlskey.h"

#include <QMessageAuthenticationCode>

#include <cctype>

namespace {

constexpr int kKeySize = 16;

bool isHex(const QByteArray &text)
{
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

QByteArray HlsKey::parseSupplied(const QByteArray &text, QString *error)
{
    if (text.size() == 2 * kKeySize && isHex(text))
        return QByteArray::fromHex(text);
    // 16 bytes make 24 Base64 characters with the padding "==" and 22 without. Text of either
    // length that does not decode to 16 bytes falls through to the error.
    if (text.size() == 22 || text.size() == 24) {
        const auto decoded = QByteArray::fromBase64Encoding(
            text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == kKeySize)
            return decoded.decoded;
    }
    if (text.size() == kKeySize)
        return text;
    if (error) {
        *error = QStringLiteral("The HLS key is neither 32 hexadecimal digits, Base64 of 16 "
                                "bytes nor 16 bytes (it has %1 bytes).")
                     .arg(text.size());
    }
    return QByteArray();
}

QByteArray HlsKey::derive(const QByteArray &supplied, const QString &courseId)
{
    if (courseId.isEmpty())
        return supplied;
    return QMessageAuthenticationCode::hash(supplied, courseId.toUtf8(), QCryptographicHash::Sha256)
        .left(kKeySize);
}

QByteArray HlsKey::fromSupplied(const QByteArray &text, const QString &courseId, QString *error)
{
    const QByteArray supplied = parseSupplied(text, error);
    return supplied.isEmpty() ? QByteArray() : derive(supplied, courseId);
}

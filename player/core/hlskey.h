#pragma once

#include <QByteArray>
#include <QString>

// The AES-128 key of a courseware's HLS segments, made from the key text the application
// supplies and the course id.
class HlsKey
{
public:
    // Accepts 32 hexadecimal digits, Base64 of 16 bytes or 16 raw bytes; anything else gives
    // an empty key and the reason in *error.
    static QByteArray parseSupplied(const QByteArray &text, QString *error);

    // With a course id: the first 16 bytes of HMAC-SHA-256 keyed with the UTF-8 course id over
    // the supplied bytes; without one the supplied bytes themselves.
    static QByteArray derive(const QByteArray &supplied, const QString &courseId);

    // Both steps; empty with *error set when the text is refused.
    static QByteArray fromSupplied(const QByteArray &text, const QString &courseId, QString *error);
};

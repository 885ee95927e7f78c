#pragma once

#include <QByteArray>
#include <QString>

namespace vnkernel {

// AES-256-GCM under one random key kept in an owner-only file: a sealed value is a 12-byte
// nonce, the ciphertext and the 16-byte tag; the label binds it to its place, so a value
// moved under another key does not open.
class SecretBox
{
public:
    // Reads the key file, or makes it (32 random bytes, readable by the owner only).
    explicit SecretBox(const QString &keyFile);

    bool isReady() const { return m_key.size() == 32; }
    QByteArray seal(const QByteArray &plain, const QByteArray &label) const;
    // Empty and ok false when the value was changed, sealed under another key or label.
    QByteArray open(const QByteArray &sealed, const QByteArray &label, bool *ok = nullptr) const;

private:
    QByteArray m_key;
};

} // namespace vnkernel

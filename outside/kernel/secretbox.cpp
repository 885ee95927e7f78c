#include "secretbox.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include <unistd.h>

namespace vnkernel {

namespace {

const int kNonce = 12;
const int kTag = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray readKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = file.read(33);
    return key.size() == 32 ? key : QByteArray();
}

// A key file that is there but cannot be read (a folder, no rights) leaves the box without a
// key, as one of the wrong size does: replacing it would lose what was sealed under it.
QByteArray readOrMakeKey(const QString &path)
{
    if (QFileInfo::exists(path))
        return readKey(path);
    QByteArray key(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), key.size()) != 1)
        return QByteArray();
    // Written whole beside it, then put under its name only if that is still free: a process
    // killed here leaves no empty key, and of two racing the first key stays for both.
    QTemporaryFile made(path + QStringLiteral(".XXXXXX"));
    // Owner-only from its start, as every temporary file is made.
    if (!made.open() || made.write(key) != key.size() || !made.flush()
        || ::fsync(made.handle()) != 0)
        return QByteArray();
    if (::link(QFile::encodeName(made.fileName()).constData(), QFile::encodeName(path).constData())
        != 0)
        return readKey(path);
    return key;
}

} // namespace

SecretBox::SecretBox(const QString &keyFile)
    : m_key(readOrMakeKey(keyFile))
{
}

QByteArray SecretBox::seal(const QByteArray &plain, const QByteArray &label) const
{
    if (!isReady())
        return QByteArray();
    QByteArray out(kNonce + plain.size() + kTag, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    if (RAND_bytes(bytes, kNonce) != 1)
        return QByteArray();
    Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key, bytes) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length,
                             reinterpret_cast<const unsigned char *>(label.constData()),
                             label.size())
            != 1
        || EVP_EncryptUpdate(context.get(), bytes + kNonce, &length,
                             reinterpret_cast<const unsigned char *>(plain.constData()),
                             plain.size())
            != 1
        || EVP_EncryptFinal_ex(context.get(), bytes + kNonce + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTag,
                               bytes + kNonce + plain.size())
            != 1)
        return QByteArray();
    return out;
}

QByteArray SecretBox::open(const QByteArray &sealed, const QByteArray &label, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!isReady() || sealed.size() < kNonce + kTag)
        return QByteArray();
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int cipherLength = sealed.size() - kNonce - kTag;
    QByteArray plain(cipherLength, '\0');
    Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    QByteArray tag = sealed.right(kTag);
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key, bytes) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length,
                             reinterpret_cast<const unsigned char *>(label.constData()),
                             label.size())
            != 1
        || EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(plain.data()),
                             &length, bytes + kNonce, cipherLength)
            != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(plain.data()),
                               &length)
            != 1)
        return QByteArray();
    if (ok)
        *ok = true;
    return plain;
}

} // namespace vnkernel

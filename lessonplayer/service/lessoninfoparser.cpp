#include "lessoninfoparser.h"

#include "corvanesettings.h"
#include "jsonnumber.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <mutex>

namespace qcorvane {

namespace {

using PublicKey = std::shared_ptr<EVP_PKEY>;

// The watermark key of the deployment settings; none when it does not read. Reading a PEM key
// takes about a millisecond, on the way from a lesson's information to its player's open: it is
// read again only when the settings' text changes.
PublicKey createRSA()
{
    struct Read
    {
        std::mutex mutex;
        QByteArray pem;
        PublicKey key;
    };
    // Never destroyed: at exit the crypto library may be gone before a static's destructor.
    static Read *const read = new Read;
    const QByteArray pem = DeploymentSettings::watermarkPublicKey().toLatin1();
    const std::lock_guard<std::mutex> lock(read->mutex);
    if (pem == read->pem && read->key)
        return read->key;
    read->pem = pem;
    read->key.reset();
    if (pem.isEmpty())
        return nullptr;
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    if (!bio)
        return nullptr;
    if (EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr))
        read->key = PublicKey(key, EVP_PKEY_free);
    BIO_free(bio);
    return read->key;
}

// Exactly one block, the first, recovered; the bytes up to the first zero. Empty when the
// data is shorter than a block or the block does not verify.
QByteArray recoverSigned(const QString &text)
{
    if (text.isEmpty())
        return {};
    const PublicKey key = createRSA();
    if (!key)
        return {};
    const int blockSize = EVP_PKEY_get_size(key.get());
    const QByteArray data = QByteArray::fromBase64(text.toLatin1());
    if (blockSize <= 0 || data.size() < blockSize)
        return {};
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key.get(), nullptr);
    QByteArray out(blockSize + 1, '\0');
    size_t size = size_t(blockSize);
    const bool ok = context && EVP_PKEY_verify_recover_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_verify_recover(context, reinterpret_cast<unsigned char *>(out.data()), &size,
                                   reinterpret_cast<const unsigned char *>(data.constData()),
                                   size_t(blockSize))
            == 1;
    EVP_PKEY_CTX_free(context);
    if (!ok || size > size_t(blockSize))
        return {};
    out.truncate(int(size));
    const int zero = out.indexOf('\0');
    return zero < 0 ? out : out.left(zero);
}

QJsonObject objectOf(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    const QJsonDocument document = QJsonDocument::fromJson(zero < 0 ? bytes : bytes.left(zero));
    return document.isObject() ? document.object() : QJsonObject();
}

int readInt(const QJsonObject &object, const char *key)
{
    return jsonInt(object.value(QLatin1String(key)), 0);
}

QString readText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

bool readFlag(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toBool();
}

void readWatermarks(const QJsonObject &object, LessonInfo &info)
{
    info.breathingWatermark = readFlag(object, "breathingWatermark");
    info.twillWatermark = readFlag(object, "twillWatermark");
    info.marqueeWatermark = readFlag(object, "marqueeWatermark");
}

} // namespace

QString utility::decryptInfo(const QString &text)
{
    return QString::fromLatin1(recoverSigned(text));
}

QJsonObject utility::convertToJsonObject(const QString &text)
{
    return text.isEmpty() ? QJsonObject() : objectOf(text.toLatin1());
}

void utility::parseLessonInfo(const QJsonObject &data, LessonInfo &info)
{
    const QJsonValue lesson = data.value(QLatin1String("lessonInfo"));
    if (lesson.isObject()) {
        const QJsonObject group = lesson.toObject();
        info.lessonId = readInt(group, "lessonId");
        info.classId = readInt(group, "classId");
        info.className = readText(group, "className");
        info.lessonName = readText(group, "lessonName");
        info.lessonType = readInt(group, "lessonType");
        info.coursewareId = readText(group, "kivCoursewareId");
        info.isReview = readFlag(group, "isReview");
        info.coursewareLang = readText(group, "langs");
        if (group.contains(QLatin1String("kivVersion"))) {
            const int version = readInt(group, "kivVersion");
            if (version == 4)
                info.coursewareKind = LegacyCourseware;
            else if (version == 6)
                info.coursewareKind = InteractiveCourseware;
        }
    }
    const QJsonValue user = data.value(QLatin1String("playUserInfo"));
    if (user.isObject()) {
        const QJsonObject group = user.toObject();
        info.userSign = readText(group, "userSign");
        info.tenantId = readText(group, "tenantId");
        const QJsonObject result = group.value(QLatin1String("lessonResult")).toObject();
        info.playPosition = readInt(result, "playPosition");
        info.studyStatus = readInt(result, "status");
    }
    const QJsonObject model = data.value(QLatin1String("watermarkModel")).toObject();
    if (!model.isEmpty())
        readWatermarks(model, info);
    // Once signed flags came, the unsigned ones could be a forgery that turns watermarks off:
    // signed flags that do not hold up turn every watermark on.
    if (data.contains(QLatin1String("wmm"))) {
        const QJsonObject signedFlags = objectOf(recoverSigned(data.value("wmm").toString()));
        if (signedFlags.isEmpty()) {
            info.breathingWatermark = info.twillWatermark = info.marqueeWatermark = true;
        } else {
            readWatermarks(signedFlags, info);
        }
    }
}

} // namespace qcorvane

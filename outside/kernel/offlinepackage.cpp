/*
 * Fetches the login page as a JSON package, checks its signature and keeps page and signature as
 * two files in one folder. init must come first, as it supplies the folder and the URL that the
 * other calls use. checkUpdate sends the request, onPackage checks and stores the reply, and
 * report passes the outcome to the observers. getPagePath works from the kept files alone and
 * needs no request.
 */
#include "offlinepackage.h"

#include "httpengine.h"
#include "journal.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <openssl/evp.h>

#include <memory>

namespace vnkernel {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

// A kept page came in as one reply, so a file larger than a reply may be is not the one kept.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    const qint64 limit = outside::VarnukSettings::number("limits/replyBytes", 8ll << 20);
    // The size is tested first, so an oversized file is never read. A missing file has size 0 and
    // fails to open. Both give an empty array, which callers treat as no file.
    if (file.size() > limit || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(file.size());
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the earlier file whole.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

OfflinePackage::OfflinePackage(HttpEngine *http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{
}

void OfflinePackage::addObserver(IH5OfflinePkgObserver *observer)
{
    m_observers.add(observer);
}

void OfflinePackage::removeObserver(IH5OfflinePkgObserver *observer)
{
    m_observers.remove(observer);
}

// Only the folder and the URL are kept; the other arguments just go to the journal.
void OfflinePackage::init(int reserved, const char *folder, const char *url, const char *deviceId,
                          const char *appVersion, const char *osVersion)
{
    outside::Journal::record(QStringLiteral("kernel"), "IH5OfflinePkg::init",
                             { QString::number(reserved), text(folder), text(url), text(deviceId),
                               text(appVersion), text(osVersion) });
    m_folder = text(folder);
    m_url = text(url);
}

QString OfflinePackage::pageFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("login.html"));
}

QString OfflinePackage::signatureFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("login.sig"));
}

// The outcome comes through OnOfflinePkgUpdate, also when init has given no folder or URL. mode is
// only journalled.
void OfflinePackage::checkUpdate(int mode)
{
    outside::Journal::record(QStringLiteral("kernel"), "IH5OfflinePkg::checkUpdate",
                             { QString::number(mode) });
    if (m_url.isEmpty() || m_folder.isEmpty()) {
        report(false, false);
        return;
    }
    // A newer check replaces the one under way, and the handle test below drops a completion of
    // the old one.
    if (m_pending)
        m_http->cancel(m_pending);
    HttpCall call;
    call.url = m_url;
    m_pending = m_http->send(call, [this](const HttpCompletion &completion) {
        if (completion.handle != m_pending)
            return;
        m_pending = 0;
        onPackage(completion.error, completion.body);
    });
}

void OfflinePackage::onPackage(int error, const QByteArray &body)
{
    if (error != IHttpKernel::NoError)
        return report(false, false);
    const QJsonObject package = QJsonDocument::fromJson(body).object();
    const QByteArray page = package.value("html").toString().toUtf8();
    // The signature travels as Base64: its 64 bytes are 88 characters there.
    const QByteArray signature
        = QByteArray::fromBase64(package.value("signature").toString().toLatin1());
    // Checked before anything is written, so a refused package leaves the kept files as they are.
    if (page.isEmpty() || !signatureChecks(page, signature)) {
        VN_TRACE(4, 7, 0, "login page package refused: its signature does not check");
        return report(false, false);
    }
    // Both files are compared, so the same page with a new signature also counts as changed. When
    // neither differs, nothing is written and the report is ok without a change.
    const bool changed = readFile(pageFile()) != page || readFile(signatureFile()) != signature;
    // Each file is replaced whole, but not the two together. If the page cannot be written after
    // the signature, the pair no longer matches: getPagePath then gives nothing, and the next
    // check finds a difference and writes both again.
    if (changed
        && (!QDir().mkpath(m_folder) || !writeWhole(signatureFile(), signature)
            || !writeWhole(pageFile(), page)))
        return report(false, false);
    report(true, changed);
}

void OfflinePackage::report(bool ok, bool changed)
{
    outside::Journal::record(QStringLiteral("kernel"), "OnOfflinePkgUpdate",
                             { QString::number(ok), QString::number(changed) });
    m_observers.notify(this, [ok, changed](IH5OfflinePkgObserver *observer) {
        observer->OnOfflinePkgUpdate(ok, changed);
    });
}

// Returns the path, not the content, or an empty array when there is no page to show. Each call
// reads and verifies the whole page.
QByteArray OfflinePackage::getPagePath()
{
    if (m_folder.isEmpty())
        return QByteArray();
    // The kept files are checked again: a page changed on disk is not given.
    const QByteArray page = readFile(pageFile());
    if (page.isEmpty() || !signatureChecks(page, readFile(signatureFile())))
        return QByteArray();
    return pageFile().toUtf8();
}

bool OfflinePackage::signatureChecks(const QByteArray &page, const QByteArray &signature)
{
    const QByteArray key
        = QByteArray::fromBase64(outside::VarnukSettings::text("keys/packagePublicKey").toLatin1());
    // Ed25519 has fixed sizes, 32 bytes for the raw public key and 64 for the signature. A key
    // missing from the settings decodes to 0 bytes, so every page is then refused.
    if (key.size() != 32 || signature.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()),
                                    size_t(key.size())),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL also takes the message for
    // it in one piece, not in updates.
    if (!publicKey || !context
        || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Only 1 means a match. A mismatch gives 0 and an error may be negative, so testing for
    // non-zero would accept errors.
    return EVP_DigestVerify(
               context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(page.constData()),
               size_t(page.size()))
        == 1;
}

} // namespace vnkernel

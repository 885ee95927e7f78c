// The avatar the login page asks for: a picture chosen here, uploaded with a signed address.
#include "loginh5.h"

#include "kernelref.h"
#include "kswebcombinationwidget.h"
#include "loginanswer.h"
#include "loginsettings.h"
#include "urlentries.h"
#include "utilvnbase.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

// This is 512 * 1024 bytes, the 512KB named in the message. The test against it is strictly
// greater, so a file of 524288 bytes is sent and one of 524289 is turned down.
const qint64 kLargestAvatar = 524288;

} // namespace

// The upload address needs the user id, which arrives with the token reply, so the page's
// club_auth is exchanged first. The pending flag is set before the request, because
// OnAccessTokenRsp() uses it to tell this reply from a login's.
void LoginH5::startAvatarUpload(const QString &param, const QString &funID)
{
    bool ok = false;
    const QJsonObject asked = loginanswer::parameters(param, &ok);
    if (!ok)
        return;
    m_avatarCallbackId = funID;
    m_avatarPending = true;
    requestAccessToken(asked.value(QLatin1String("club_auth")).toString());
}

void LoginH5::handleUploadAvatarToken(unsigned userId)
{
    m_avatarPending = false;
    auto *chooser = new QFileDialog(this, tr("open pic"), QString(),
                                    QStringLiteral("Images(*.png *.jpg *.jpeg *.gif)"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setViewMode(QFileDialog::Detail);
    chooser->setWindowModality(Qt::WindowModal);
    // open() returns at once and fileSelected comes when the user accepts a file, so the user id
    // travels in the lambda.
    connect(chooser, &QFileDialog::fileSelected, this,
            [this, userId](const QString &path) { uploadAvatar(path, userId); });
    chooser->open();
}

void LoginH5::uploadAvatar(const QString &path, unsigned userId)
{
    if (path.isEmpty())
        return;
    const qint64 size = QFileInfo(path).size();
    if (size > kLargestAvatar) {
        answer(m_avatarCallbackId, -1, tr("Photo size should be less than 512KB"));
        return;
    }
    KernelRef<IHttpKernel> http { vn::UtilVnBase::getHttpKernel() };
    if (!http)
        return;
    const char *headers[] = { "X-USER-DOMAIN:ks" };
    m_uploadHandle = http->uploadFile(generatAvatarUrl(size, userId).toUtf8(), path.toUtf8(), 0, 0,
                                      1, 18, headers, 1, nullptr);
}

// The sign is the MD5, in hex, of the text below followed by the salt. Length 2048, once
// 3fa90c12be and user 7 give "filelength=2048&once=3fa90c12be&uid=7" plus the salt. Changing the
// order or spelling of the fields changes the sign.
QString LoginH5::generatAvatarUrl(qint64 fileLength, unsigned userId) const
{
    // The once comes from the system's generator: one seeded by the clock repeats itself
    // within a millisecond and is guessable.
    QString once;
    for (int i = 0; i < 10; ++i)
        once += QString::number(QRandomGenerator::system()->bounded(16), 16);
    const QByteArray signedText = QStringLiteral("filelength=%1&once=%2&uid=%3")
                                      .arg(fileLength)
                                      .arg(once)
                                      .arg(userId)
                                      .toUtf8()
        + loginsettings::avatarSalt();
    const QString sign = QString::fromLatin1(
        QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex());
    return UrlEntries::avatarUpload().arg(userId).arg(once, sign);
}

void LoginH5::OnHttpComplete(unsigned handle, int error, unsigned, int, const char *body,
                             int length, const char *)
{
    // The idle value of m_uploadHandle is 0, so a plain comparison would accept a completion with
    // handle 0. Completions with another handle do not belong to this upload.
    if (handle == 0 || handle != m_uploadHandle)
        return;
    m_uploadHandle = 0;
    // A missing body gives a null document, which is not an object and so counts as a failure. A
    // reply without a numeric "code" fails too, because toInt(-1) then yields -1.
    const QJsonDocument reply
        = body ? QJsonDocument::fromJson(QByteArray(body, length)) : QJsonDocument();
    const QJsonObject fields = reply.object();
    if (error != 0 || !reply.isObject() || fields.value(QLatin1String("code")).toInt(-1) != 0) {
        answer(m_avatarCallbackId, -1, tr("Upload avatar failed, please try again"));
        return;
    }
    answer(m_avatarCallbackId, 0, QStringLiteral("success"),
           QJsonObject { { "avatar_url", fields.value(QLatin1String("data")).toString() } });
}

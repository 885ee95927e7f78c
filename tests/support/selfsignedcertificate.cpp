/*
 * Runs openssl in a temporary folder and loads the certificate and key it writes into memory, so
 * nothing depends on the folder once make returns and removes it.
 */
#include "selfsignedcertificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace localschool {

bool SelfSignedCertificate::make(QString *error)
{
    QTemporaryDir folder;
    QProcess openssl;
    // openssl reports its problems on standard error; merging the channels puts them into the text
    // read for *error.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The key is left unencrypted so that QSslKey can read it without a passphrase. The address is
    // also given as a subject alternative name, where clients look when they connect to an IP
    // address.
    openssl.start("openssl",
                  { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    folder.filePath("key.pem"), "-out", folder.filePath("cert.pem") });
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = QString::fromUtf8(openssl.readAll());
        return false;
    }
    QFile certificateFile(folder.filePath("cert.pem"));
    QFile keyFile(folder.filePath("key.pem"));
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The certificate files cannot be read.");
        return false;
    }
    certificate = QSslCertificate(&certificateFile, QSsl::Pem);
    key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    return !certificate.isNull() && !key.isNull();
}

} // namespace localschool

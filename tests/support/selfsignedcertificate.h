#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace localschool {

// A certificate for 127.0.0.1 made on the spot with the openssl command; only a client that
// is told to trust it does.
struct SelfSignedCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    bool make(QString *error);
};

} // namespace localschool

#pragma once

#include <QMap>
#include <QNetworkRequest>
#include <QString>

namespace kivqbase {

// The network request every transfer of the base services starts from: redirects are
// followed (at most 5) only when they are not less safe, headers with line breaks or NUL are
// dropped (they could forge headers), and the content type is set when given.
QNetworkRequest makeNetworkRequest(const QString &url, const QMap<QString, QString> &headers,
                                   const QString &contentType);

} // namespace kivqbase

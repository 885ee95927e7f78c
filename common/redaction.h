#pragma once

#include <QString>

namespace kivcommon {

// The one place that keeps secrets (tokens, tenant ids, signs, tickets, keys, cookies) out
// of log lines.
namespace redaction {

inline QString mask()
{
    return QStringLiteral("***");
}

// Whether a header, query or JSON name carries a secret.
bool isSecretName(const QString &name);

// The URL with the value of every secret query item replaced by the mask.
QString url(const QString &url);

} // namespace redaction

} // namespace kivcommon

#pragma once

#include <QString>

namespace kivcommon {

// The one rule that keeps secrets (tokens, tenant ids, signs, tickets, keys, cookies) out of
// log lines and messages. It looks at the shape of a URL, never at its names, so a secret
// cannot slip through under a name nobody thought of.
namespace redaction {

// What stands for a removed value.
inline QString elision()
{
    return QStringLiteral("\u2026");
}

// The URL as it may be written: scheme, host, port and path, each query parameter reduced to
// its name ("?key=…&part=…"), without user info or fragment. A path segment loses what follows
// a ';', '?', '=', '&', '#', '@' or ':', also when it is percent-encoded, so that parameters
// and nested URLs in the path stay out too; a query name that is not a plain word is elided.
QString url(const QString &url);

// The text with every URL in it (a scheme, "://" and what follows up to a blank, a quote or
// an angle bracket) written as url() writes it.
QString text(const QString &text);

} // namespace redaction

} // namespace kivcommon

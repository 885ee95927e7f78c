#pragma once

#include <QString>

namespace kivqbase::script {

// The trimmed text unchanged when it is one quoted string, "true" or "false" (any case) or a
// number; otherwise `prefix` goes in front of every identifier outside string literals (in
// double or single quotes, with backslash escapes, as the engine reads them), except the words
// true and false.
QString formatExpression(const QString &text, const QString &prefix);
// Whether QString::toDouble accepts the text.
bool isDigit(const QString &text);
// Whether the text, spaces aside, is one double-quoted string with no further double quote.
bool isString(const QString &text);
// The trimmed text without a leading and a final double quote.
QString stringValue(const QString &text);

} // namespace kivqbase::script

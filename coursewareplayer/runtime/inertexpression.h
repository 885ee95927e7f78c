#pragma once

#include <QScriptValue>
#include <QString>

#include <functional>
#include <optional>

namespace kivqplayer::inertexpression {

// The value a path under "kiv" names (kiv.score, kiv.elements.e305.text, and for
// kiv.exercise7.questionResult(2) the path without the call and the argument 2, else -1);
// none when the path names nothing plain.
using Resolver = std::function<std::optional<QScriptValue>(const QString &path, int argument)>;

// The program with every path replaced by the literal of its value, when the program is
// inert: only literals, such paths and operators that neither assign nor call, nothing that
// names a function or reaches a property of a value. Such a program cannot run long, take
// much memory or change anything, so it may run outside the script host. None when the
// program is anything else, or when the literals would make it longer than maxChars.
// With `single` the program must be one value: no ";" or "," that would end it early.
std::optional<QString> substitute(const QString &program, const Resolver &resolve, int maxChars,
                                  bool single = false);

// The script literal of a plain value, which reads back as the same value.
QString literal(const QScriptValue &value);
// A double-quoted script string literal of the text.
QString quoted(const QString &text);

} // namespace kivqplayer::inertexpression

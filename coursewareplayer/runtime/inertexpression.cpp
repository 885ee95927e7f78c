/*
 * Rewrites a script program into literals and operators only, or refuses it. substitute() scans
 * the text once from left to right, has the resolver supply a value for each path under "kiv",
 * turns that value into source text with literal() and quoted(), and joins the tokens with spaces.
 * The first token it does not accept ends the scan with no result, so a caller never receives a
 * half-rewritten program. It checks tokens, not grammar: "1 2" passes although it is no valid
 * script.
 */
#include "inertexpression.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace kivqplayer::inertexpression {

namespace {

// Longest first, so that "===" is not read as "==" and "=".
const char *const kOperators[]
    = { ">>>", "===", "!==", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "(", ")", ";", ",",
        "?",   ":",   "!",   "~",  "+",  "-",  "*",  "/",  "%",  "<",  ">",  "&", "|", "^" };

// ASCII only: a word that begins with another letter matches no operator either, so substitute()
// refuses it.
bool isWordStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_')
        || c == QLatin1Char('$');
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// Where the string literal opening at `start` ends past its quote; -1 when it does not end
// on its line.
int stringEnd(const QString &text, int start)
{
    const QChar quote = text.at(start);
    for (int i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isLineEnd(c))
            return -1;
        // A backslash takes the next character with it, so an escaped quote does not close the
        // literal.
        if (c == QLatin1Char('\\')) {
            // Jumping over the line end would hide a continued literal from the check above.
            if (i + 1 < text.size() && isLineEnd(text.at(i + 1)))
                return -1;
            ++i;
        } else if (c == quote) {
            return i + 1;
        }
    }
    return -1;
}

} // namespace

std::optional<QString> substitute(const QString &program, const Resolver &resolve, int maxChars,
                                  bool single)
{
    static const QRegularExpression s_number(QStringLiteral(
        "\\A(?:0[xX][0-9a-fA-F]+|(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)\\z"));
    // Nine digits at most keep toInt() in range: 999999999 fits an int, ten digits might not.
    static const QRegularExpression s_argument(QStringLiteral("\\A\\(([0-9]{1,9})\\)"));
    QStringList tokens;
    int length = 0;
    // Whether the last token ends an operand, so that a "/" divides and opens no pattern.
    bool afterOperand = false;
    int i = 0;
    while (i < program.size()) {
        const QChar c = program.at(i);
        QString token;
        bool operand = true;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = stringEnd(program, i);
            if (end < 0)
                return std::nullopt;
            token = program.mid(i, end - i);
            i = end;
        } else if (c.isDigit()
                   || (c == QLatin1Char('.') && i + 1 < program.size()
                       && program.at(i + 1).isDigit())) {
            int end = i;
            // Letters and stray dots are taken in too, so that "12ab" or "1.2.3" becomes one token
            // and fails the pattern instead of splitting into accepted pieces. A sign joins only
            // after an e, as in 1e-3.
            while (
                end < program.size()
                && (isWordPart(program.at(end)) || program.at(end) == QLatin1Char('.')
                    || ((program.at(end) == QLatin1Char('+') || program.at(end) == QLatin1Char('-'))
                        && (program.at(end - 1) == QLatin1Char('e')
                            || program.at(end - 1) == QLatin1Char('E')))))
                ++end;
            token = program.mid(i, end - i);
            if (!s_number.match(token).hasMatch())
                return std::nullopt;
            i = end;
        } else if (isWordStart(c)) {
            // A dot joins the word only before a letter, "_" or "$", so kiv.elements.e305.text is
            // one word, while a trailing dot stays behind and is refused.
            int end = i;
            while (end < program.size()
                   && (isWordPart(program.at(end))
                       || (program.at(end) == QLatin1Char('.') && end + 1 < program.size()
                           && isWordStart(program.at(end + 1)))))
                ++end;
            const QString word = program.mid(i, end - i);
            i = end;
            if (word == QLatin1String("true") || word == QLatin1String("false")
                || word == QLatin1String("null")) {
                token = word;
            } else if (word.startsWith(QLatin1String("kiv."))) {
                int argument = -1;
                if (word.endsWith(QLatin1String(".questionResult"))) {
                    // The bracket must follow the path directly; 12 characters cover the longest
                    // match, nine digits and two brackets.
                    const QRegularExpressionMatch call = s_argument.match(program.mid(i, 12));
                    if (!call.hasMatch())
                        return std::nullopt;
                    argument = call.captured(1).toInt();
                    i += call.capturedLength();
                }
                const std::optional<QScriptValue> value = resolve(word, argument);
                if (!value)
                    return std::nullopt;
                token = literal(*value);
            } else {
                return std::nullopt;
            }
        } else {
            operand = false;
            for (const char *op : kOperators) {
                if (program.midRef(i).startsWith(QLatin1String(op))) {
                    token = QLatin1String(op);
                    break;
                }
            }
            // "++" and "--" assign; a "/" where an operand belongs opens a pattern.
            const bool doubled = (token == QLatin1String("+") || token == QLatin1String("-"))
                && i + 1 < program.size() && program.at(i + 1) == c;
            const bool sequence = token == QLatin1String(";") || token == QLatin1String(",");
            // An empty token means a character that starts no operator, such as "=" or "[", so
            // ">>>=" is refused at its last character. With `single` a comma is refused even
            // inside brackets.
            if (token.isEmpty() || doubled || (single && sequence)
                || (token == QLatin1String("/") && !afterOperand))
                return std::nullopt;
            i += token.size();
            operand = token == QLatin1String(")");
        }
        afterOperand = operand;
        // One separator is counted for each token, the last included: "1 + 2" counts 6 for its 5
        // characters. Checking inside the loop stops a program with long values before the rest is
        // resolved.
        length += token.size() + 1;
        if (length > maxChars)
            return std::nullopt;
        tokens.append(token);
    }
    // The spaces keep neighbours apart: "1 - -1" must not turn into "--", nor may "/" and "*" open
    // a comment.
    return tokens.join(QLatin1Char(' '));
}

QString literal(const QScriptValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isString())
        return quoted(value.toString());
    if (!value.isNumber())
        return QStringLiteral("(void 0)");
    const double number = value.toNumber();
    if (std::isnan(number))
        return QStringLiteral("(0/0)");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("(1/0)") : QStringLiteral("(-1/0)");
    if (number == 0 && std::signbit(number))
        return QStringLiteral("(-0)");
    // 17 significant digits bring a double back unchanged, so 0.1 is written as
    // 0.10000000000000001. The brackets keep a minus sign with its number: 2 - (-3).
    const QString text = QString::number(number, 'g', 17);
    return number < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString quoted(const QString &text)
{
    QString literal = text;
    // Backslashes go first; done last, this step would double those the other replacements add,
    // and a"b would end as a\\"b, whose quote closes the literal.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('"'), QLatin1String("\\\""));
    literal.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    literal.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QLatin1Char('"') + literal + QLatin1Char('"');
}

} // namespace kivqplayer::inertexpression

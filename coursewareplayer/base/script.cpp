/*
 * Prepares expression text for a script engine by putting a prefix before its variable names.
 * formatExpression first lets a lone string, boolean or number through, then scans the rest once
 * from left to right, copying literals, numbers and operators and prefixing the other words. It
 * checks syntax nowhere: unknown characters are copied as they are.
 */
#include "script.h"

namespace kivqbase::script {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isBoolWord(const QString &word, Qt::CaseSensitivity sensitivity)
{
    return word.compare(QLatin1String("true"), sensitivity) == 0
        || word.compare(QLatin1String("false"), sensitivity) == 0;
}

// Where the string literal that opens at `start` ends, past its closing quote: a quote after
// a backslash does not close it, as the engine reads it. The end of the text when unclosed.
int stringEnd(const QString &text, int start)
{
    // For "a\"b" the backslash at 2 skips the quote at 3, and the quote at 5 closes, giving 6.
    const QChar quote = text.at(start);
    for (int i = start + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == quote)
            return i + 1;
    }
    return text.size();
}

} // namespace

// With the prefix "p.", the text a1 > 1e5 && true becomes p.a1 > 1e5 && true. A lone TRUE is kept,
// but inside a longer expression only the lower-case words count as booleans, so there TRUE gets
// the prefix.
QString formatExpression(const QString &text, const QString &prefix)
{
    const QString expression = text.trimmed();
    if (isString(expression) || isBoolWord(expression, Qt::CaseInsensitive) || isDigit(expression))
        return expression;
    QString out;
    int i = 0;
    while (i < expression.size()) {
        const QChar c = expression.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = stringEnd(expression, i);
            out += expression.mid(i, end - i);
            i = end;
        } else if (c.isDigit()) {
            // A number, with any letters that belong to it (1e5), gets no prefix.
            const int start = i;
            while (i < expression.size()
                   && (isIdentifierPart(expression.at(i)) || expression.at(i) == QLatin1Char('.')))
                ++i;
            out += expression.mid(start, i - start);
        } else if (isIdentifierStart(c)) {
            const int start = i;
            while (i < expression.size() && isIdentifierPart(expression.at(i)))
                ++i;
            const QString word = expression.mid(start, i - start);
            out += isBoolWord(word, Qt::CaseSensitive) ? word : prefix + word;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool isDigit(const QString &text)
{
    // Accepts signs and exponents, as in -2.5 or 1e5; empty text is no number.
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool isString(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The count rules out "a" + "b", which also starts and ends with a quote but holds four.
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"'))
        && trimmed.endsWith(QLatin1Char('"')) && trimmed.count(QLatin1Char('"')) == 2;
}

QString stringValue(const QString &text)
{
    // Each end is stripped on its own, so a text with just one quote loses that one; escapes
    // inside stay.
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"')))
        value.chop(1);
    return value;
}

} // namespace kivqbase::script

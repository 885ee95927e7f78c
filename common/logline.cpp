#include "logline.h"

#include "logsink.h"

#include <algorithm>

namespace kivcommon {

namespace {

// The characters the debug stream writes as they are inside quotes.
bool isPlain(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const ushort u = c.unicode();
        return u >= 0x20 && u < 0x7f && u != '"' && u != '\\';
    });
}

} // namespace

LogLine::LogLine(int level, LogSink &sink)
    : m_level(level)
    , m_sink(sink)
{
}

LogLine::~LogLine()
{
    m_debug.reset(); // flushes into m_text
    if (m_text.endsWith(QLatin1Char(' ')))
        m_text.chop(1);
    m_sink.deliver(m_level, m_text);
}

LogLine &LogLine::operator<<(const QString &text)
{
    if (m_debug || (m_quote && !isPlain(text))) {
        debug() << text;
        return *this;
    }
    // Appended in place: a sum of the pieces would make a string for each step.
    if (m_text.isEmpty())
        m_text.reserve(text.size() + 3);
    if (m_quote) {
        m_text += QLatin1Char('"');
        m_text += text;
        m_text += QLatin1String("\" ");
    } else {
        m_text += text;
        m_text += QLatin1Char(' ');
    }
    return *this;
}

LogLine &LogLine::noquote()
{
    m_quote = false;
    if (m_debug)
        m_debug->noquote();
    return *this;
}

QDebug &LogLine::debug()
{
    if (!m_debug) {
        m_debug.emplace(&m_text);
        if (!m_quote)
            m_debug->noquote();
    }
    return *m_debug;
}

} // namespace kivcommon

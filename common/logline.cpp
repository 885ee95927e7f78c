#include "logline.h"

#include "logsink.h"

namespace kivcommon {

LogLine::LogLine(int level, LogSink &sink)
    : m_level(level)
    , m_sink(sink)
{
    m_debug.emplace(&m_text);
}

LogLine::~LogLine()
{
    m_debug.reset(); // flushes into m_text
    if (m_text.endsWith(QLatin1Char(' ')))
        m_text.chop(1);
    m_sink.deliver(m_level, m_text);
}

} // namespace kivcommon

#pragma once

#include <QDebug>
#include <QString>

#include <optional>

namespace kivcommon {

class LogSink;

// One log line: written to like a debug stream (items separated by spaces, texts quoted)
// and handed whole to its sink when the object ends.
class LogLine
{
    Q_DISABLE_COPY(LogLine)

public:
    LogLine(int level, LogSink &sink);
    ~LogLine();

    template<typename T> LogLine &operator<<(const T &item)
    {
        *m_debug << item;
        return *this;
    }

    // Items written after this are not quoted.
    LogLine &noquote()
    {
        m_debug->noquote();
        return *this;
    }

private:
    int m_level;
    LogSink &m_sink;
    QString m_text;
    std::optional<QDebug> m_debug;
};

} // namespace kivcommon

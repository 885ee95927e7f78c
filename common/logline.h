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
        debug() << item;
        return *this;
    }
    // Most lines are a text or two of plain characters: those are written as the debug stream
    // would write them without paying for one.
    LogLine &operator<<(const QString &text);

    // Items written after this are not quoted.
    LogLine &noquote();

private:
    // The debug stream, made on the text written so far when an item first needs it.
    QDebug &debug();

    int m_level;
    LogSink &m_sink;
    QString m_text;
    bool m_quote = true;
    std::optional<QDebug> m_debug;
};

} // namespace kivcommon

#pragma once

#include "kivplayer_sdk_export.h"

#include "serviceline.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace kivqplayer {

// The table of service bases: three environments (0 production, 1 and 2 test), each on three
// lines. Within an environment the lines have their own courseware API, file and
// recorded-media hosts and share the other six. The hosts are deployment settings
// ("services/env<e>/line<l>/<entry>" and "services/env<e>/<entry>", origins without a path);
// the path parts are fixed. A plain value, filled once by the constructor.
class KIVPLAYER_SDK_EXPORT ServiceEnvironments
{
public:
    static constexpr int kCount = 3;
    static constexpr int kLineCount = 3;

    ServiceEnvironments();

    // Values outside 0 to 2 are ignored.
    void setCurrent(int environment);
    void setCurrentLineIndex(int line);
    int current() const { return m_current; }
    int currentLineIndex() const { return m_currentLine; }
    // A copy: later index changes do not alter it.
    ServiceLine currentLine() const;

    // The package id and version a web widget of that type is given.
    QPair<QString, QString> widgetPackageName(const QString &widgetType) const;

private:
    QVector<ServiceLine> m_lines; // environment * kLineCount + line
    int m_current = 0;
    int m_currentLine = 0;
};

} // namespace kivqplayer

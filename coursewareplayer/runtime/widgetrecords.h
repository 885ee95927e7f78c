#pragma once

#include "widgetscore.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace kivqplayer {

// The widget score table of the open courseware, keyed by widget key, with a flag that says
// a score was stored since the flag was last cleared.
class WidgetRecords
{
public:
    // The key of a web widget: the element id widened to 64 bits, with the low 32 bits all set
    // when the page id is negative. Stored score files carry keys of this form.
    static qint64 key(int pageId, int elementId);

    bool contains(qint64 key) const { return m_scores.contains(key); }
    // All zero and not done when none is stored.
    WidgetScore score(qint64 key) const { return m_scores.value(key); }
    // Replaces an earlier score and sets the modified flag.
    void setScore(qint64 key, const WidgetScore &score);
    const QHash<qint64, WidgetScore> &scores() const { return m_scores; }
    void clear() { m_scores.clear(); }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The older score file: big-endian records of 17 bytes (key as 64 bits, total and correct
    // as 32 bits, one byte done), without the first-try count. load replaces the table and
    // clears the modified flag; false only when the file does not open. A record cut short at
    // the end is kept, its missing fields 0.
    bool load(const QString &filePath);
    // Writes the table when it was modified, clearing the flag; an empty table removes the
    // file. False when nothing was written.
    bool save(const QString &filePath);

private:
    QHash<qint64, WidgetScore> m_scores;
    bool m_modified = false;
};

} // namespace kivqplayer

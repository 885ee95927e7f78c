#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace outside {

// One call into an outside library.
struct JournalEntry
{
    QString library;
    QString call;
    QStringList arguments;

    bool operator==(const JournalEntry &other) const
    {
        return library == other.library && call == other.call && arguments == other.arguments;
    }
};

// The record of every call into the outside libraries, in order: kept in the process and, when
// VARNUK_OUTSIDE_JOURNAL names a file, appended to it as one JSON object a line
// ({"library":…,"call":…,"arguments":[…]}), the file readable by its owner only. Arguments
// pass the tree's redaction, so a URL keeps only its scheme, host, path and query names;
// callers write secret() in place of a password, token or key. Any thread.
class Journal
{
public:
    static void record(const QString &library, const QString &call,
                       const QStringList &arguments = QStringList());
    static QList<JournalEntry> entries();
    // The entries of one library, in order.
    static QList<JournalEntry> entries(const QString &library);
    static void clear();

    // What stands for a secret argument.
    static QString secret() { return QStringLiteral("***"); }
    static QString fileVariable() { return QStringLiteral("VARNUK_OUTSIDE_JOURNAL"); }

    // Reads a journal file back (tests and the demo of other processes).
    static QList<JournalEntry> readFile(const QString &path);
};

} // namespace outside

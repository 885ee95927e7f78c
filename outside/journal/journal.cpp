/*
 * Keeps the journal in one lazily made, process-wide store that a mutex guards. Recording redacts
 * the arguments, adds the entry to the list in memory and, if a file is open, writes it there as
 * well before the lock is released, so list and file keep the same order. Reading back a file
 * needs neither the store nor its lock.
 */
#include "journal.h"

#include "redaction.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace outside {

namespace {

struct Store
{
    QMutex mutex;
    QList<JournalEntry> entries;
    bool fileChecked = false;
    QFile file;
};

Q_GLOBAL_STATIC(Store, s_store)

void openFileLocked(Store &store)
{
    // Set before anything can fail, so the variable is read and the file tried just once, at the
    // first record; after a failure the journal stays in memory only.
    store.fileChecked = true;
    const QString path = qEnvironmentVariable("VARNUK_OUTSIDE_JOURNAL");
    if (path.isEmpty())
        return;
    store.file.setFileName(path);
    if (!store.file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The permissions are set after the open, which creates the file if it was absent.
    store.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void Journal::record(const QString &library, const QString &call, const QStringList &arguments)
{
    JournalEntry entry { library, call, {} };
    for (const QString &argument : arguments)
        entry.arguments << kivcommon::redaction::text(argument);

    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    store.entries << entry;
    if (!store.fileChecked)
        openFileLocked(store);
    if (!store.file.isOpen())
        return;
    const QJsonObject line { { "library", entry.library },
                             { "call", entry.call },
                             { "arguments", QJsonArray::fromStringList(entry.arguments) } };
    // Compact JSON escapes line breaks inside strings, so an entry takes exactly one line, as
    // readFile() needs.
    store.file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    store.file.flush();
}

QList<JournalEntry> Journal::entries()
{
    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    return store.entries;
}

QList<JournalEntry> Journal::entries(const QString &library)
{
    // Filters a copy from entries(), which has released the mutex by then; taking the
    // non-recursive mutex here around that call would deadlock.
    QList<JournalEntry> own;
    for (const JournalEntry &entry : entries()) {
        if (entry.library == library)
            own << entry;
    }
    return own;
}

void Journal::clear()
{
    Store &store = *s_store;
    QMutexLocker lock(&store.mutex);
    // Only the list in memory is emptied; lines already in the file stay.
    store.entries.clear();
}

QList<JournalEntry> Journal::readFile(const QString &path)
{
    QList<JournalEntry> read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    while (!file.atEnd()) {
        // A blank or malformed line parses to an empty object and is skipped, so a half-written
        // last line does not spoil the rest.
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.isEmpty())
            continue;
        JournalEntry entry { line.value("library").toString(), line.value("call").toString(), {} };
        for (const QJsonValue &argument : line.value("arguments").toArray())
            entry.arguments << argument.toString();
        read << entry;
    }
    return read;
}

} // namespace outside

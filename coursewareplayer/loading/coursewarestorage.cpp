/*
 * Keeps two tables in one SQLite file: courseware contents, encrypted under a key made from the
 * courseware id, the user id and a fixed text, and learning records as plain UTF-8. open()
 * registers a connection under a name of its own, and the other methods look it up by that name.
 * While the store is closed, reads give an empty string, inserts fail and a delete counts as done.
 * Inserts create their table on first use, so reads and deletes must cope with a file that has
 * none yet.
 */
#include "coursewarestorage.h"

#include "crypt.h"
#include "deploymentsettings.h"
#include "logstream.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace kivqplayer {

namespace {

const char kContents[] = "coursewares";
const char kRecords[] = "learningRecords";

// A name stays taken once picked, even when its open fails.
QString nextConnectionName()
{
    // The counter is shared by the whole process because Qt's connection names are too; adding a
    // second connection under a used name would replace the first. The loop also steps over names
    // registered elsewhere.
    static std::atomic<qint64> s_counter { 1 };
    QString name;
    do {
        name = QStringLiteral("kivplayerdefaultconnection%1").arg(s_counter++);
    } while (QSqlDatabase::contains(name));
    return name;
}

// The fixed part of every content key: stored contents stay readable only while it keeps
// its value, so its default never changes.
QByteArray contentKey(const QString &coursewareId, const QString &userId)
{
    const QString fixed = kivqbase::DeploymentSettings::text(
        QStringLiteral("store/keyText"), QStringLiteral("kivplayer-rows-v1-key"));
    return (coursewareId + userId + fixed).toLatin1();
}

QString errorText(const QSqlError &error)
{
    return QString::number(int(error.type())) + QLatin1Char(' ') + error.text();
}

// Recognises a row stored as unencrypted JSON by its outer braces, without parsing it. "{}" is the
// shortest value that passes.
bool isPlainRow(const QByteArray &value)
{
    return value.size() >= 2 && value.startsWith('{') && value.endsWith('}');
}

// Another store on the same file may create the table at the same moment: "if not exists"
// makes the loser's statement a no-op instead of a failed write.
bool ensureTable(QSqlDatabase &db, const QString &table, int idLength, const char *failure)
{
    // The usual case: the table exists and no statement has to run. SQLite does not enforce the
    // declared lengths, so an id longer than idLength is still stored whole.
    if (db.tables().contains(table))
        return true;
    QSqlQuery query(db);
    const QString statement
        = QStringLiteral("create table if not exists %1 (id varchar(%2) primary key, "
                         "content varbinary(4194304))")
              .arg(table)
              .arg(idLength);
    if (query.exec(statement))
        return true;
    kivqbase::logStream(0) << failure << errorText(query.lastError());
    return false;
}

// One statement, so that two stores writing the same id never collide on the primary key.
bool writeRow(QSqlDatabase &db, const QString &table, const QString &id, const QByteArray &value,
              const char *failure)
{
    QSqlQuery query(db);
    const bool ok
        = query.prepare(
              QStringLiteral("insert or replace into %1 (id, content) values (?, ?)").arg(table))
        && (query.addBindValue(id), query.addBindValue(value), query.exec());
    if (!ok)
        kivqbase::logStream(0) << failure << id << errorText(query.lastError());
    return ok;
}

bool readRow(const QSqlDatabase &db, const QString &table, const QString &id, QVariant &value,
             const char *failure)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.prepare(QStringLiteral("select content from %1 where id = ?").arg(table))) {
        query.addBindValue(id);
        // A query that fails and one that finds no row end alike: value is untouched, a line is
        // logged and false is returned. A lookup of content that was never stored therefore also
        // leaves a log entry.
        if (query.exec() && query.next()) {
            value = query.value(0);
            return true;
        }
    }
    kivqbase::logStream(0) << failure << id << errorText(db.lastError());
    return false;
}

} // namespace

CoursewareStorage::~CoursewareStorage()
{
    close();
}

bool CoursewareStorage::open(const QString &filePath)
{
    // A store that is already open refuses and keeps its present file; close() has to come first.
    if (m_opened)
        return false;
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(filePath);
        // SQLite ignores both; they protect nothing.
        db.setUserName(QStringLiteral("vn"));
        db.setPassword(kivqbase::DeploymentSettings::text(QStringLiteral("store/password"),
                                                          QStringLiteral("kivplayerstore")));
        // A writer waits for the other store's write to end instead of failing at once.
        const qint64 busyMs
            = kivqbase::DeploymentSettings::number(QStringLiteral("store/busyTimeoutMs"), 5000);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        if (!db.open()) {
            kivqbase::logStream(0) << "kivplayer: failed to open courseware database."
                                   << errorText(db.lastError()) << filePath;
            return false;
        }
        // The write-ahead log keeps every committed row whole through a crash of the process;
        // NORMAL syncs it at checkpoints, which is enough for that.
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    // Set only after the open succeeded; after a failure the store stays closed and open() may be
    // tried again, then under a new name.
    m_opened = true;
    m_connectionName = name;
    return true;
}

void CoursewareStorage::close()
{
    if (!m_opened)
        return;
    m_opened = false;
    // The false keeps the lookup from opening the connection again. The temporary handle dies at
    // the end of this statement, before removeDatabase needs the connection to be unused.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Reads a row and gives its text for this user. A wrong user id is not detected here: decryption
// then yields unreadable text, which the caller has to recognise.
QString CoursewareStorage::getContent(const QString &coursewareId, const QString &userId) const
{
    if (!m_opened)
        return QString();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QVariant value;
    if (!readRow(db, kContents, coursewareId, value,
                 "kivplayer: failed to get courseware content."))
        return QString();
    const QByteArray stored = value.toByteArray();
    const QByteArray key = contentKey(coursewareId, userId);
    // A row found in plain form is encrypted in place with the key of the user who reads it and is
    // readable only with that id from then on. The text is returned whether or not the update
    // succeeds; if it does not, the row stays plain and the next read tries again.
    if (isPlainRow(stored)) {
        const QByteArray encrypted = kivqbase::crypt::cryptRC4(stored, key);
        if (!encrypted.isEmpty()) {
            QSqlQuery update(db);
            if (update.prepare(QStringLiteral("update coursewares set content = ? where id = ?"))) {
                update.addBindValue(encrypted);
                update.addBindValue(coursewareId);
                update.exec();
            }
        }
        return QString::fromUtf8(stored);
    }
    return QString::fromUtf8(kivqbase::crypt::decryptRC4(stored, key));
}

bool CoursewareStorage::insertContent(const QString &coursewareId, const QString &content,
                                      const QString &userId)
{
    if (!m_opened)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!ensureTable(db, kContents, 40, "kivplayer: failed to create coursewares table."))
        return false;
    const QByteArray plain = content.toUtf8();
    const QByteArray value = kivqbase::crypt::cryptRC4(plain, contentKey(coursewareId, userId));
    // RC4 takes keys of at most 256 bytes: a longer id pair would store nothing.
    if (value.isEmpty() && !plain.isEmpty()) {
        kivqbase::logStream(0) << "kivplayer: failed to insert courseware content." << coursewareId
                               << "the id and user id are too long for the row key";
        return false;
    }
    return writeRow(db, kContents, coursewareId, value,
                    "kivplayer: failed to insert courseware content.");
}

bool CoursewareStorage::delContent(const QString &coursewareId)
{
    // Success even though nothing was deleted, so that a caller which removes the files only after
    // the row can go on without an open store.
    if (!m_opened)
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    QSqlQuery query(db);
    // Deleting an id that has no row also succeeds, since the statement runs and affects nothing.
    const bool ok = query.prepare(QStringLiteral("delete from coursewares where id = ?"))
        && (query.addBindValue(coursewareId), query.exec());
    // No table yet means no row to delete.
    if (!ok && db.tables().contains(kContents)) {
        kivqbase::logStream(0) << "kivplayer: failed to delete courseware content." << coursewareId
                               << errorText(query.lastError());
        return false;
    }
    return true;
}

QString CoursewareStorage::getLearningRecords(const QString &key) const
{
    if (!m_opened)
        return QString();
    QVariant value;
    if (!readRow(QSqlDatabase::database(m_connectionName), kRecords, key, value,
                 "kivplayer: failed to get learning records."))
        return QString();
    // insertLearningRecords binds a byte array, which comes back as one. A value of another type,
    // or a text without any "{", counts as no records and gives an empty string.
    if (value.type() != QVariant::ByteArray)
        return QString();
    const QString text = QString::fromUtf8(value.toByteArray());
    return text.contains(QLatin1Char('{')) ? text : QString();
}

bool CoursewareStorage::insertLearningRecords(const QString &key, const QString &records)
{
    if (!m_opened)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!ensureTable(db, kRecords, 80, "kivplayer: failed to create learningRecords table."))
        return false;
    // The records are stored as they come; unlike contents they depend on no user id, so the
    // caller's key must tell users apart where that matters.
    return writeRow(db, kRecords, key, records.toUtf8(),
                    "kivplayer: failed to insert learning records.");
}

} // namespace kivqplayer

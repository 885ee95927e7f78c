#include "userstore.h"

#include "journal.h"
#include "vntrace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstring>

namespace vnkernel {

namespace {

const QString kLibrary = QStringLiteral("kernel");

// Null becomes an empty array, so the stores accept null keys and values.
QByteArray text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

// The record is the struct's raw memory, so it must stay free of pointers and owning members.
// Changing its layout makes saved accounts unreadable, or misread if the size happens to stay the
// same.
QByteArray accountBytes(const tAccountInfo &info)
{
    return QByteArray(reinterpret_cast<const char *>(&info), sizeof info);
}

} // namespace

KernelDatabase::KernelDatabase(const QString &folder)
    : m_connection(QStringLiteral("vnkernel-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_box(QDir(folder).filePath(QStringLiteral("kernel.key")))
{
    const QString path = QDir(folder).filePath(QStringLiteral("kernel.db"));
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(path);
    if (folder.isEmpty() || !database.open()) {
        VN_TRACE(4, 1, 0, "kernel store cannot open: %s",
                 qUtf8Printable(database.lastError().text()));
        return;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlQuery query(database);
    // A write is synced once, in the write-ahead log, rather than through a journal made,
    // synced and deleted beside each: as durable, at about half the time on the GUI thread. The
    // log takes the file's owner-only permissions, set above.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    for (const char *table : { "accounts", "strings", "secrets", "global" }) {
        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, "
                                  "value BLOB, userId INTEGER DEFAULT 0, saved INTEGER DEFAULT 0)")
                       .arg(QLatin1String(table)));
    }
    m_open = m_box.isReady();
}

KernelDatabase::~KernelDatabase()
{
    // The false keeps Qt from reopening the connection just to close it. No QSqlDatabase is held
    // in a variable here, because removeDatabase needs every copy to be gone.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

// The table name goes straight into the SQL text, so it must be one of the fixed names; key and
// value are bound. Replacing a row resets its userId and saved to 0, which is why accounts are
// written by saveAccount instead.
bool KernelDatabase::put(const QString &table, const QString &key, const QByteArray &value)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)").arg(table));
    query.addBindValue(key);
    query.addBindValue(value);
    return query.exec();
}

// An empty result can mean a missing key, a failed query or a stored empty value; found is true
// only for the last.
QByteArray KernelDatabase::value(const QString &table, const QString &key, bool *found)
{
    if (found)
        *found = false;
    if (!m_open)
        return QByteArray();
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT value FROM %1 WHERE key = ?").arg(table));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QByteArray();
    if (found)
        *found = true;
    return query.value(0).toByteArray();
}

UserStore::UserStore(KernelDatabase *database)
    : m_database(database)
{
}

bool UserStore::saveAccount(const tAccountInfo &info)
{
    // Read up to the first zero byte, so the caller must have terminated the account name.
    const QString account = QString::fromUtf8(info.account);
    outside::Journal::record(kLibrary, "IUserStore::saveAccount",
                             { account, QString::number(info.userId) });
    if (!m_database->isOpen() || account.isEmpty())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_database->connectionName()));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO accounts (key, value, userId, saved) "
                                 "VALUES (?, ?, ?, ?)"));
    query.addBindValue(account);
    // The label names the account, so a sealed record copied into another account's row does not
    // open there.
    query.addBindValue(m_database->box().seal(accountBytes(info), "account:" + account.toUtf8()));
    // Kept outside the sealed record as well, because SQL cannot search inside it and loadAccount
    // selects by this column.
    query.addBindValue(qint64(info.userId));
    // The time in milliseconds puts the account saved last at the front in loadAccount and
    // getAccounts.
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return query.exec();
}

bool UserStore::openRecord(const QByteArray &sealed, const QString &account, tAccountInfo &info)
{
    bool ok = false;
    const QByteArray plain = m_database->box().open(sealed, "account:" + account.toUtf8(), &ok);
    // The size must match exactly before the copy. Until both checks pass, info is left as the
    // caller gave it.
    if (!ok || plain.size() != int(sizeof info))
        return false;
    std::memcpy(&info, plain.constData(), sizeof info);
    // The last byte of each text field is forced to zero, so reading one as a C string stops
    // inside its array.
    info.account[sizeof info.account - 1] = 0;
    info.password[sizeof info.password - 1] = 0;
    info.accessToken[sizeof info.accessToken - 1] = 0;
    info.refreshToken[sizeof info.refreshToken - 1] = 0;
    return true;
}

bool UserStore::loadAccount(unsigned userId, tAccountInfo &info)
{
    outside::Journal::record(kLibrary, "IUserStore::loadAccount", { QString::number(userId) });
    // User id 0 means no user, so it is refused without a query.
    if (!m_database->isOpen() || userId == 0)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_database->connectionName()));
    // Rows are keyed by account name, so one user id can have several; the one saved last is used.
    query.prepare(QStringLiteral("SELECT key, value FROM accounts WHERE userId = ? "
                                 "ORDER BY saved DESC LIMIT 1"));
    query.addBindValue(qint64(userId));
    if (!query.exec() || !query.next())
        return false;
    return openRecord(query.value(1).toByteArray(), query.value(0).toString(), info);
}

// Counts rows without opening them, so it can exceed what getAccounts returns when some records do
// not open.
int UserStore::getAccountCount()
{
    if (!m_database->isOpen())
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_database->connectionName()));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM accounts")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// The caller provides room for max records, and only the returned number of them is filled.
int UserStore::getAccounts(tAccountInfo *records, int max)
{
    if (!m_database->isOpen() || !records || max <= 0)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_database->connectionName()));
    if (!query.exec(QStringLiteral("SELECT key, value FROM accounts ORDER BY saved DESC")))
        return 0;
    int count = 0;
    while (count < max && query.next()) {
        // A record that does not open leaves its slot to the next one: of three rows with the
        // second unreadable, the first and third land in slots 0 and 1 and the result is 2.
        if (openRecord(query.value(1).toByteArray(), query.value(0).toString(), records[count]))
            ++count;
    }
    return count;
}

// The value is stored and journaled in plain text; secrets belong in saveEncryptedValue.
bool UserStore::setString(const char *key, const char *value)
{
    outside::Journal::record(kLibrary, "IUserStore::setString",
                             { QString::fromUtf8(text(key)), QString::fromUtf8(text(value)) });
    return m_database->put(QStringLiteral("strings"), QString::fromUtf8(text(key)), text(value));
}

QByteArray UserStore::getString(const char *key)
{
    return m_database->value(QStringLiteral("strings"), QString::fromUtf8(text(key)));
}

bool UserStore::saveEncryptedValue(const char *key, const char *value)
{
    const QByteArray name = text(key);
    outside::Journal::record(kLibrary, "IUserStore::saveEncryptedValue",
                             { QString::fromUtf8(name), outside::Journal::secret() });
    const QByteArray sealed = m_database->box().seal(text(value), "secret:" + name);
    // Even an empty value seals to 28 bytes, a 12-byte nonce and a 16-byte tag, so an empty result
    // means that sealing failed and the old value is kept.
    return !sealed.isEmpty()
        && m_database->put(QStringLiteral("secrets"), QString::fromUtf8(name), sealed);
}

QByteArray UserStore::loadEncryptedValue(const char *key)
{
    const QByteArray name = text(key);
    // A missing key yields an empty array, which is too short to open, so the caller gets empty
    // just as for a value that fails to open.
    return m_database->box().open(
        m_database->value(QStringLiteral("secrets"), QString::fromUtf8(name)), "secret:" + name);
}

GlobalStore::GlobalStore(KernelDatabase *database)
    : m_database(database)
{
}

// Keys ending in "password" are journaled as a secret, so a new secret setting needs that ending
// or its own case here.
void GlobalStore::set(const QString &key, const QByteArray &value)
{
    outside::Journal::record(kLibrary, QStringLiteral("IGlobalStore::set"),
                             { key,
                               key.endsWith(QLatin1String("password"))
                                   ? outside::Journal::secret()
                                   : QString::fromUtf8(value) });
    m_database->put(QStringLiteral("global"), key, value);
}

int GlobalStore::getProxyType()
{
    // A type that was not stored reads as 0, because an empty array converts to 0.
    return m_database->value(QStringLiteral("global"), QStringLiteral("proxy/type")).toInt();
}

void GlobalStore::setProxyType(int kind)
{
    set(QStringLiteral("proxy/type"), QByteArray::number(kind));
}

// The kind is part of the key, for example "proxy/2/address", so each kind keeps its own settings
// when the type changes.
QByteArray GlobalStore::getProxyAddress(int kind)
{
    return m_database->value(QStringLiteral("global"),
                             QStringLiteral("proxy/%1/address").arg(kind));
}

void GlobalStore::setProxyAddress(int kind, const char *address)
{
    set(QStringLiteral("proxy/%1/address").arg(kind), text(address));
}

QByteArray GlobalStore::getProxyPort(int kind)
{
    return m_database->value(QStringLiteral("global"), QStringLiteral("proxy/%1/port").arg(kind));
}

void GlobalStore::setProxyPort(int kind, const char *port)
{
    set(QStringLiteral("proxy/%1/port").arg(kind), text(port));
}

QByteArray GlobalStore::getProxyUser(int kind)
{
    return m_database->value(QStringLiteral("global"), QStringLiteral("proxy/%1/user").arg(kind));
}

void GlobalStore::setProxyUser(int kind, const char *user)
{
    set(QStringLiteral("proxy/%1/user").arg(kind), text(user));
}

QByteArray GlobalStore::getProxyPassword(int kind)
{
    const QString key = QStringLiteral("proxy/%1/password").arg(kind);
    // The full key serves as the label, so a password sealed for kind 1 does not open as that of
    // kind 2.
    return m_database->box().open(m_database->value(QStringLiteral("global"), key), key.toUtf8());
}

void GlobalStore::setProxyPassword(int kind, const char *password)
{
    const QString key = QStringLiteral("proxy/%1/password").arg(kind);
    set(key, m_database->box().seal(text(password), key.toUtf8()));
}

QByteArray GlobalStore::getProxyDomain()
{
    // One domain serves all kinds, so its key carries no number.
    return m_database->value(QStringLiteral("global"), QStringLiteral("proxy/domain"));
}

FileModule::FileModule(UserStore *users, GlobalStore *global)
    : m_users(users)
    , m_global(global)
{
}

IUserStore *FileModule::getUserStore()
{
    // The added reference belongs to the caller, who has to release it.
    m_users->addRef();
    return m_users;
}

IGlobalStore *FileModule::getGlobalStore()
{
    m_global->addRef();
    return m_global;
}

} // namespace vnkernel

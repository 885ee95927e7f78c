// The store on a real SQLite file: connection names, the two row forms, keys bound to the
// user, replacing rows, the learning-record rule, ids that would break a statement, the
// journal that survives a crash, a closed store, and log lines without secrets.
#include "coursewarestorage.h"
#include "crypt.h"
#include "loadingtestsettings.h"
#include "logstream.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using kivqplayer::CoursewareStorage;

// Qt Test runs init() before and cleanup() after each test function and each data row, so every
// case starts with a new temporary folder and an empty database file. The tests go through the
// store's own methods and, where the stored form matters, look at the same rows with a plain query
// on the store's connection.
class CoursewareStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectionNames();
    void contentRows_data();
    void contentRows();
    void plainRowIsEncryptedOnFirstRead();
    void anotherUserReadsUnreadableText();
    void replacingKeepsOneRow();
    void tooLongKeyIsRefused();
    void learningRecords_data();
    void learningRecords();
    void deleting();
    void closedStore();
    void crashSafeJournal();
    void failedOpenLogsNoSecrets();

private:
    QByteArray rawContent(const QString &id);

    LoadingTestSettings *m_settings = nullptr;
    QTemporaryDir *m_dir = nullptr;
    CoursewareStorage *m_store = nullptr;
};

void CoursewareStorageTest::init()
{
    // The settings are created before the store and deleted after it, so they exist for as long as
    // the store does.
    m_settings = new LoadingTestSettings;
    m_dir = new QTemporaryDir;
    m_store = new CoursewareStorage;
    QVERIFY(m_store->open(m_dir->filePath("kivplayer.dat")));
}

void CoursewareStorageTest::cleanup()
{
    // The store goes before the folder: QTemporaryDir deletes its files when destroyed, and a
    // database file that is still open can block that on Windows.
    delete m_store;
    delete m_dir;
    delete m_settings;
}

QByteArray CoursewareStorageTest::rawContent(const QString &id)
{
    QSqlQuery query(QSqlDatabase::database(m_store->connectionName()));
    query.prepare("select content from coursewares where id = ?");
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toByteArray() : QByteArray("<none>");
}

void CoursewareStorageTest::connectionNames()
{
    const QString first = m_store->connectionName();
    QVERIFY(first.startsWith("kivplayerdefaultconnection"));
    // The number is read, not assumed, because stores opened by earlier tests may have moved it
    // on. If the first name ends in 7, the second must end in 8.
    const qint64 number = first.mid(int(strlen("kivplayerdefaultconnection"))).toLongLong();
    CoursewareStorage second;
    QVERIFY(second.open(m_dir->filePath("kivplayer.dat")));
    QCOMPARE(second.connectionName(),
             QStringLiteral("kivplayerdefaultconnection%1").arg(number + 1));
    // Opening a store that is already open must fail and leave its current connection registered
    // under the same name.
    QVERIFY(!m_store->open(m_dir->filePath("other.dat")));
    QCOMPARE(m_store->connectionName(), first);
    QVERIFY(QSqlDatabase::contains(first));
}

void CoursewareStorageTest::contentRows_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("content");
    QTest::newRow("json") << "c1" << QString::fromUtf8("{\"content\":\"Grüße 你好\"}");
    QTest::newRow("empty") << "c1" << QString();
    QTest::newRow("quote in the id") << "c'1\"; drop table coursewares; --"
                                     << "{\"a\":1}";
    QTest::newRow("four MiB") << "big" << QString(4 * 1024 * 1024, QLatin1Char('z'));
}

void CoursewareStorageTest::contentRows()
{
    QFETCH(QString, id);
    QFETCH(QString, content);
    QVERIFY(m_store->insertContent(id, content, "u1"));
    QCOMPARE(m_store->getContent(id, "u1"), content);
    const QByteArray stored = rawContent(id);
    QCOMPARE(stored.isEmpty(), content.isEmpty());
    // Stored obscured, never as the plain text.
    QVERIFY(!stored.startsWith('{'));
    // Rebuilds the key outside the store, as id, user, then key text. For id "c1" it starts with
    // "c1u1". Changing the order or the parts would make existing rows unreadable.
    const QByteArray key = id.toLatin1() + "u1" + LoadingTestSettings::kKeyText;
    QCOMPARE(QString::fromUtf8(kivqbase::crypt::decryptRC4(stored, key)), content);
}

void CoursewareStorageTest::plainRowIsEncryptedOnFirstRead()
{
    QVERIFY(m_store->insertContent("c1", "x", "u1")); // makes the table
    QSqlQuery query(QSqlDatabase::database(m_store->connectionName()));
    query.prepare("update coursewares set content = ? where id = ?");
    // Written past the store, so the row holds plain JSON. The first read must return it unchanged
    // and rewrite the row; the second read then has to decrypt it to the same text.
    query.addBindValue(QByteArray("{\"plain\":true}"));
    query.addBindValue("c1");
    QVERIFY(query.exec());
    QCOMPARE(m_store->getContent("c1", "u1"), QStringLiteral("{\"plain\":true}"));
    QVERIFY(!rawContent("c1").startsWith('{'));
    QCOMPARE(m_store->getContent("c1", "u1"), QStringLiteral("{\"plain\":true}"));
}

void CoursewareStorageTest::anotherUserReadsUnreadableText()
{
    QVERIFY(m_store->insertContent("c1", "{\"coursewareId\":\"c1\"}", "u1"));
    const QString other = m_store->getContent("c1", "u2");
    // RC4 has no integrity check, so a wrong key yields different bytes, not an error. The caller
    // gets non-empty text that it can't parse.
    QVERIFY(!other.isEmpty());
    QVERIFY(other != QStringLiteral("{\"coursewareId\":\"c1\"}"));
}

void CoursewareStorageTest::replacingKeepsOneRow()
{
    QVERIFY(m_store->insertContent("c1", "{\"v\":1}", "u1"));
    QVERIFY(m_store->insertContent("c1", "{\"v\":2}", "u1"));
    QCOMPARE(m_store->getContent("c1", "u1"), QStringLiteral("{\"v\":2}"));
    QSqlQuery count(QSqlDatabase::database(m_store->connectionName()));
    QVERIFY(count.exec("select count(*) from coursewares") && count.next());
    QCOMPARE(count.value(0).toInt(), 1);
}

void CoursewareStorageTest::tooLongKeyIsRefused()
{
    // RC4 keys end at 256 bytes: such a row would be stored empty and reported written.
    const QString id(240, QLatin1Char('i'));
    // 240 id bytes and 4 user bytes make 244, so a key text longer than 12 bytes takes the key
    // past 256.
    QVERIFY(!m_store->insertContent(id, "{\"v\":1}", "user"));
    QVERIFY(m_store->getContent(id, "user").isEmpty());
}

void CoursewareStorageTest::learningRecords_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("read");
    QTest::newRow("object") << "{\"pages\":[]}"
                            << "{\"pages\":[]}";
    // The brace may stand anywhere in the text, not just at the start.
    QTest::newRow("brace inside") << "v2 {\"a\":1}"
                                  << "v2 {\"a\":1}";
    // The insert still reports success for text without a brace; it is the read that gives an
    // empty string.
    QTest::newRow("no brace") << "no records" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void CoursewareStorageTest::learningRecords()
{
    QFETCH(QString, records);
    QFETCH(QString, read);
    QVERIFY(m_store->insertLearningRecords("c1_u1", records));
    QCOMPARE(m_store->getLearningRecords("c1_u1"), read);
    QVERIFY(m_store->getLearningRecords("c1_u2").isEmpty());
}

void CoursewareStorageTest::deleting()
{
    // Deleting reports success when no row matches, so a repeated delete is not an error.
    QVERIFY(m_store->delContent("never-stored"));
    QVERIFY(m_store->insertContent("c1", "{}", "u1"));
    QVERIFY(m_store->delContent("c1"));
    QVERIFY(m_store->getContent("c1", "u1").isEmpty());
    QVERIFY(m_store->delContent("c1"));
}

void CoursewareStorageTest::closedStore()
{
    CoursewareStorage closed;
    QVERIFY(!closed.insertContent("c1", "{}", "u1"));
    QVERIFY(!closed.insertLearningRecords("k", "{}"));
    QVERIFY(closed.getContent("c1", "u1").isEmpty());
    // Unlike the inserts, a delete on a closed store returns true.
    QVERIFY(closed.delContent("c1"));
    m_store->close();
    QVERIFY(!m_store->isOpen());
    QVERIFY(!QSqlDatabase::contains(m_store->connectionName()));
    QVERIFY(!m_store->insertContent("c1", "{}", "u1"));
}

void CoursewareStorageTest::crashSafeJournal()
{
    // SQLite keeps synchronous and busy_timeout per connection, so they must be asked for on the
    // store's own connection.
    QSqlQuery query(QSqlDatabase::database(m_store->connectionName()));
    QVERIFY(query.exec("PRAGMA journal_mode") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
    QVERIFY(query.exec("PRAGMA synchronous") && query.next());
    QCOMPARE(query.value(0).toInt(), 1); // NORMAL
    QVERIFY(query.exec("PRAGMA busy_timeout") && query.next());
    QVERIFY(query.value(0).toInt() >= 1000);
}

void CoursewareStorageTest::failedOpenLogsNoSecrets()
{
    QStringList lines;
    kivqbase::installLogHandler(
        kivcommon::LogHandler([&lines](int, const QString &text) { lines << text; }));
    CoursewareStorage store;
    // SQLite creates a missing file but not missing folders, so this open fails.
    QVERIFY(!store.open(m_dir->filePath("missing/folder/kivplayer.dat")));
    QVERIFY(m_store->insertContent("c1", "{}", "u1"));
    QVERIFY(m_store->getContent("missing", "u1").isEmpty());
    // The handler refers to the local list, so it is replaced before the checks below, which
    // return at once on failure.
    kivqbase::installLogHandler(kivcommon::LogHandler());
    QVERIFY(!store.isOpen());
    QVERIFY(lines.size() >= 2);
    // The failed open was the first call after the handler was installed, so its message must come
    // first.
    QVERIFY(lines.first().contains("failed to open courseware database."));
    QVERIFY(lines.first().contains("missing/folder/kivplayer.dat"));
    for (const QString &line : qAsConst(lines)) {
        QVERIFY2(!line.contains(LoadingTestSettings::kPassword), qPrintable(line));
        QVERIFY2(!line.contains(LoadingTestSettings::kKeyText), qPrintable(line));
    }
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(CoursewareStorageTest)
#include "tst_coursewarestorage.moc"

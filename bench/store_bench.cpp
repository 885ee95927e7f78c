// The store's content pair (insertContent, getContent) and learning-record pair against a bare
// QSqlQuery "insert or replace" and "select" on a second file with the same journal settings,
// the same RC4 and Base64 for contents, on 64 KB and 4 MiB rows. Limit: 1.5 times the bare pair.
#include "coursewarestorage.h"
#include "crypt.h"
#include "loadingbenchkit.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// The baseline side of each comparison: one connection to its own database file, with open needed
// before pair. A pair is one write and one read back of the same id, which main runs in turn
// against the store's own calls.
struct Bare
{
    QSqlDatabase db;

    bool open(const QString &path) { return loadingbench::openBareRows(db, path); }

    // Both queries are prepared anew on each call, so their preparation counts in the baseline's
    // time. False means a failed statement or no row for the id, and read is then left as it was.
    bool pair(const QString &id, const QByteArray &value, QByteArray &read)
    {
        QSqlQuery insert(db);
        insert.prepare("insert or replace into rows (id, content) values (?, ?)");
        insert.addBindValue(id);
        insert.addBindValue(value);
        if (!insert.exec())
            return false;
        QSqlQuery select(db);
        // Has to come before prepare to take effect; the single row is read once, so no results
        // need caching for going back.
        select.setForwardOnly(true);
        select.prepare("select content from rows where id = ?");
        select.addBindValue(id);
        if (!select.exec() || !select.next())
            return false;
        read = select.value(0).toByteArray();
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before store and bare so that it is destroyed after them, when it removes the
    // directory with both files.
    QTemporaryDir dir;
    kivqplayer::CoursewareStorage store;
    Bare bare;
    if (!store.open(dir.filePath("kivplayer.dat")) || !bare.open(dir.filePath("bare.dat")))
        return 1;
    const QByteArray key = QByteArray("c1u1") + "kivplayer-rows-v1-key";
    bool within = true;
    // A ratio of zero or less fails the run too, not only one above 1.5.
    const auto fits = [](double ratio) { return ratio > 0 && ratio <= 1.5; };
    for (const int size : { 64 * 1024, 4 * 1024 * 1024 }) {
        // Fewer repeats for the large row keep a round short: 40 of 64 KB write 2.5 MiB, 2 of 4
        // MiB write 8 MiB.
        const int repeats = size > 1024 * 1024 ? 2 : 40;
        // Learning records must hold a "{" to read back.
        const QString text = QLatin1Char('{') + QString(size - 1, QLatin1Char('q'));
        // All characters are ASCII, so the byte count equals size, for example 65536.
        const QByteArray bytes = text.toUtf8();
        const QString label
            = size > 1024 * 1024 ? QStringLiteral("4 MiB") : QStringLiteral("64 KB");
        // The &= evaluates its right side even after a failure, so the remaining comparisons still
        // run and print.
        within &= fits(loadingbench::compare(
            qPrintable("content pair, " + label), 15,
            [&] {
                for (int i = 0; i < repeats; ++i) {
                    if (!store.insertContent("c1", text, "u1")
                        || store.getContent("c1", "u1").size() != text.size())
                        return false;
                }
                return true;
            },
            [&] {
                for (int i = 0; i < repeats; ++i) {
                    QByteArray read;
                    // Encryption and decryption stay inside the loop so that the baseline pays for
                    // them on each repeat.
                    if (!bare.pair("c1", kivqbase::crypt::cryptRC4(bytes, key), read)
                        || QString::fromUtf8(kivqbase::crypt::decryptRC4(read, key)).size()
                            != text.size())
                        return false;
                }
                return true;
            },
            1.5));
        within &= fits(loadingbench::compare(
            qPrintable("learning-record pair, " + label), 15,
            [&] {
                for (int i = 0; i < repeats; ++i) {
                    if (!store.insertLearningRecords("c1_u1", text)
                        || store.getLearningRecords("c1_u1").size() != text.size())
                        return false;
                }
                return true;
            },
            [&] {
                for (int i = 0; i < repeats; ++i) {
                    QByteArray read;
                    // Records go in as plain UTF-8, with no cipher on this side.
                    if (!bare.pair("c1_u1", bytes, read)
                        || QString::fromUtf8(read).size() != text.size())
                        return false;
                }
                return true;
            },
            1.5));
    }
    return within ? 0 : 1;
}

// A deliverable holds every object file of every library it is made of: each one's own
// symbols are in its symbol table. A library linked only as an archive keeps just the object
// files that something else happened to reference.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

struct Symbols
{
    QMap<QString, QStringList> strongByMember; // an archive's object file → its own symbols
    QSet<QString> all; // every defined name, local ones included
};

// `nm -C --defined-only`: "<address> <type> <name>" lines, archives with "<member>:" headers.
bool readSymbols(const QString &file, Symbols *symbols, QString *error)
{
    QProcess nm;
    nm.start(QStringLiteral(KIV_NM),
             { QStringLiteral("-C"), QStringLiteral("--defined-only"), file });
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit
        || nm.exitCode() != 0) {
        *error = QStringLiteral("nm failed on %1: %2")
                     .arg(file, QString::fromLocal8Bit(nm.readAllStandardError()));
        return false;
    }
    QString member;
    const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char(':')) && !line.contains(QLatin1Char(' '))) {
            member = line.chopped(1);
            continue;
        }
        const int typeAt = line.indexOf(QLatin1Char(' ')) + 1;
        if (typeAt <= 0 || line.size() < typeAt + 3)
            continue;
        const QChar type = line.at(typeAt);
        const QString name = line.mid(typeAt + 2);
        symbols->all.insert(name);
        // Global, not weak: defined here and nowhere else. Inline and template code (weak)
        // may come from any object file.
        if (QStringLiteral("TDBRGS").contains(type))
            symbols->strongByMember[member].append(name);
    }
    return true;
}

} // namespace

class SymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyObjectFileIsIn_data();
    void everyObjectFileIsIn();

private:
    struct Row
    {
        QString deliverable, deliverableFile, library, libraryFile;
    };
    QList<Row> m_rows;
    QMap<QString, Symbols> m_deliverables;
};

void SymbolsTest::initTestCase()
{
    QFile table(QStringLiteral(KIV_PARTS_TABLE));
    QVERIFY2(table.open(QIODevice::ReadOnly), qPrintable(table.fileName()));
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() == 4)
            m_rows.append({ fields.at(0), fields.at(1), fields.at(2), fields.at(3) });
    }
    QVERIFY(!m_rows.isEmpty());
}

void SymbolsTest::everyObjectFileIsIn_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        QTest::newRow(qPrintable(row.deliverable + QLatin1Char('/') + row.library)) << i;
    }
}

void SymbolsTest::everyObjectFileIsIn()
{
    QFETCH(int, row);
    const Row &part = m_rows.at(row);
    QString error;
    if (!m_deliverables.contains(part.deliverable)) {
        Symbols symbols;
        QVERIFY2(readSymbols(part.deliverableFile, &symbols, &error), qPrintable(error));
        m_deliverables.insert(part.deliverable, symbols);
    }
    const QSet<QString> &held = m_deliverables[part.deliverable].all;
    Symbols library;
    QVERIFY2(readSymbols(part.libraryFile, &library, &error), qPrintable(error));
    QVERIFY2(!library.strongByMember.isEmpty(), qPrintable(part.libraryFile));

    QStringList missing;
    for (auto it = library.strongByMember.cbegin(); it != library.strongByMember.cend(); ++it) {
        const QStringList &names = it.value();
        if (std::none_of(names.begin(), names.end(),
                         [&](const QString &name) { return held.contains(name); }))
            missing.append(it.key());
    }
    QVERIFY2(
        missing.isEmpty(),
        qPrintable(QStringLiteral("%1 lacks these object files of %2: %3")
                       .arg(part.deliverable, part.library, missing.join(QLatin1String(", ")))));
}

QTEST_GUILESS_MAIN(SymbolsTest)
#include "tst_symbols.moc"

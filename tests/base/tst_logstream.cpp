// The log sinks of both libraries and the file logger.
#include "logger.h"
#include "logline.h"
#include "logsink.h"
#include "logstream.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// Checks log lines by installing a handler that collects them and comparing what arrives with the
// expected text and level. A line travels from a temporary stream, which gathers the items,
// through a sink to the handler, and it is handed over when the temporary dies at the end of its
// statement. Most tests share the process-wide sink behind `installLogHandler`, so a handler has
// to be removed before the locals it captures go. The remaining tests drive the file logger in
// temporary directories and look at its buffering, its choice of files and its removal of expired
// ones.
class LogStreamTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. The handlers capture locals of the test by
    // reference, so one left installed would write into a stack frame that no longer exists.
    void cleanup() { kivqbase::installLogHandler({}); }
    void handsWholeLinesWithTheirLevel();
    void textsAsTheDebugStreamWritesThem_data();
    void textsAsTheDebugStreamWritesThem();
    void linesCarryUrlsRedacted();
    void linesFromManyThreadsStayWhole();
    void handlerThatLogsDoesNotDeadlock();
    void handlerMayWriteIntoAnotherSink();
    void guardedHandlerStopsWithItsGuard();
    void guardDestroyedOnAnotherThread();
    void loggerBuffersAndNamesFiles();
    void loggerOpensNothingButItsOwnFile();
    void loggerRemovesOnlyExpiredLogs();
};

void LogStreamTest::handsWholeLinesWithTheirLevel()
{
    QList<QPair<int, QString>> lines;
    kivqbase::installLogHandler({ [&](int level, const QString &text) {
        lines.append({ level, text });
    } });
    // The stream is a temporary: it dies at the semicolon, and the line has reached the handler
    // before the next statement runs.
    kivqbase::logStream(3) << "kivplayer: can't open courseware:" << 5
                           << ", msg:" << QStringLiteral("bad");
    kivqbase::logStream(0) << "kivplayer: resume";
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].first, 3);
    // One space goes between items, even before the comma of `, msg:`. The `QString` is quoted,
    // the plain literals are not.
    QCOMPARE(lines[0].second, QStringLiteral("kivplayer: can't open courseware: 5 , msg: \"bad\""));
    QCOMPARE(lines[1], qMakePair(0, QStringLiteral("kivplayer: resume")));
    // With an empty handler the line goes nowhere, so the count below stays at 2.
    kivqbase::installLogHandler({});
    kivqbase::logStream(0) << "dropped";
    QCOMPARE(lines.size(), 2);
}

void LogStreamTest::textsAsTheDebugStreamWritesThem_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("numberFirst");

    // Quotes, a backslash, control characters, a character outside the 16-bit range and a null
    // string: the texts where quoting and escaping differ most from plain output.
    const QStringList awkward { "say \"hi\" \\ end", "a\nb\tc", QString::fromUtf8("é 中文 😀"),
                                QStringLiteral("\x7f\x01"), QString() };
    QTest::newRow("plain") << QStringList { "abc def", "x" } << true << false;
    QTest::newRow("escaped") << awkward << true << false;
    QTest::newRow("escaped after a number") << awkward << true << true;
    QTest::newRow("plain after a number") << QStringList { "abc" } << true << true;
    QTest::newRow("unquoted") << awkward << false << false;
    QTest::newRow("unquoted after a number") << awkward << false << true;
}

// Texts are written as Qt's debug stream writes them, whatever else the line holds.
void LogStreamTest::textsAsTheDebugStreamWritesThem()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, quoted);
    QFETCH(bool, numberFirst);

    // The same items into either stream.
    const auto write = [&](auto &&stream) {
        // Set before the first item, because it only affects the texts written after it.
        if (!quoted)
            stream.noquote();
        if (numberFirst)
            stream << 7;
        for (const QString &text : qAsConst(texts))
            stream << text;
    };
    QString expected;
    // The temporary `QDebug` has to be gone before `expected` is read, since its destructor
    // flushes the text into the string.
    write(QDebug(&expected));
    // A `QDebug` that writes into a string leaves its separating space at the end, as in `7 "abc"
    // `. The sink hands lines on without it.
    expected.chop(1);
    QString line;
    kivqbase::installLogHandler({ [&](int, const QString &text) { line = text; } });
    write(kivqbase::logStream(0));
    QCOMPARE(line, expected);
}

// Whoever writes a URL into a line, it leaves the sink in the one redacted form.
void LogStreamTest::linesCarryUrlsRedacted()
{
    QStringList lines;
    kivqbase::installLogHandler({ [&](int, const QString &text) { lines.append(text); } });
    // User name, password and fragment vanish without a trace, while the path parameter
    // `;s=SECRET` and the value of `token` each become an ellipsis. The words and quotes around
    // the URL stay.
    kivqbase::logStream(3).noquote()
        << "kiv: Opening 'https://u:SECRET@h/a;s=SECRET/b?token=SECRET#SECRET' failed";
    QCOMPARE(lines,
             QStringList {
                 QString::fromUtf8("kiv: Opening 'https://h/a\u2026/b?token=\u2026' failed") });
}

void LogStreamTest::linesFromManyThreadsStayWhole()
{
    QStringList lines;
    // Guards the list itself, so the test does not depend on the sink calling the handler from one
    // thread at a time.
    QMutex guard;
    kivqbase::installLogHandler({ [&](int, const QString &text) {
        QMutexLocker lock(&guard);
        lines.append(text);
    } });
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    QList<QThread *> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.append(QThread::create([t] {
            for (int i = 0; i < kLines; ++i)
                kivqbase::logStream(0) << "thread" << t << "line" << i << "end";
        }));
        threads.last()->start();
    }
    // All writers must have ended before the count: 8 threads with 200 lines each make 1600.
    for (QThread *thread : threads) {
        QVERIFY(thread->wait(10000));
        delete thread;
    }
    QCOMPARE(lines.size(), kThreads * kLines);
    // Anchored at both ends, so two lines run together or one torn apart fail to match. A single
    // digit is enough for the thread numbers 0 to 7.
    const QRegularExpression whole(QStringLiteral("^thread \\d line \\d+ end$"));
    for (const QString &line : qAsConst(lines))
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
}

void LogStreamTest::handlerThatLogsDoesNotDeadlock()
{
    QStringList lines;
    kivqbase::installLogHandler({ [&](int, const QString &text) {
        lines.append(text);
        kivqbase::logStream(0) << "echo"; // would re-enter, and loop, without the sink's care
    } });
    kivqbase::logStream(0) << "first";
    QCOMPARE(lines.first(), QStringLiteral("first"));
    QCOMPARE(lines.at(1), QStringLiteral("echo"));
    // Each echo calls the handler again, which echoes once more. The chain has to end: the first
    // line and at most 64 echoes.
    QVERIFY(lines.size() <= 65);
}

// As the lesson library's relay does with the player library's lines: the line written into
// the other sink while this one's handler runs reaches the other's handler, once.
void LogStreamTest::handlerMayWriteIntoAnotherSink()
{
    kivcommon::LogSink first;
    kivcommon::LogSink second;
    QStringList reachedFirst, reachedSecond;
    first.install({ [&](int, const QString &text) {
        reachedFirst << text;
        // Runs while `first` is still delivering its line. The guard against re-entry must
        // therefore belong to one sink, or this line would be held back as a nested one.
        kivcommon::LogLine(0, second).noquote() << "relayed" << text;
    } });
    second.install({ [&](int, const QString &text) { reachedSecond << text; } });
    kivcommon::LogLine(0, first).noquote() << "line";
    QCOMPARE(reachedFirst, QStringList { "line" });
    QCOMPARE(reachedSecond, QStringList { "relayed line" });
}

void LogStreamTest::guardedHandlerStopsWithItsGuard()
{
    int calls = 0;
    auto *guard = new QObject;
    // The second member ties the handler to an object's life: once `guard` is deleted, lines are
    // dropped without an explicit uninstall.
    kivqbase::installLogHandler({ [&](int, const QString &) { ++calls; }, guard });
    kivqbase::logStream(0) << "seen";
    delete guard;
    kivqbase::logStream(0) << "dropped";
    QCOMPARE(calls, 1);
}

void LogStreamTest::guardDestroyedOnAnotherThread()
{
    std::atomic<int> afterDeath { 0 };
    std::atomic<bool> dead { false };
    auto *guard = new QObject;
    // Takes the guard out of this thread, so that it belongs to none when the killer thread
    // deletes it.
    guard->moveToThread(nullptr);
    kivqbase::installLogHandler({ [&](int, const QString &) {
                                     if (dead)
                                         ++afterDeath;
                                 },
                                  guard });
    QThread *writer = QThread::create([] {
        for (int i = 0; i < 20000; ++i)
            kivqbase::logStream(0) << i;
    });
    QThread *killer = QThread::create([&] {
        // Gives the writer time to start, so that the deletion is likely to fall among its 20000
        // lines.
        QThread::msleep(5);
        delete guard;
        // Set only after `delete` has returned. Calls that overlap the deletion are allowed; one
        // that sees the flag ran after the guard was gone and is counted.
        dead = true;
    });
    writer->start();
    killer->start();
    QVERIFY(writer->wait(20000));
    QVERIFY(killer->wait(20000));
    delete writer;
    delete killer;
    QCOMPARE(afterDeath.load(), 0);
}

void LogStreamTest::loggerBuffersAndNamesFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kivqbase::Logger::genLogFileName("kiv"));
    QVERIFY(QRegularExpression("/kiv_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.log$")
                .match(path)
                .hasMatch());
    {
        // With a limit of 10, the four characters of the first text stay in memory and the second
        // text takes the buffer past it.
        kivqbase::Logger logger(path, 10);
        logger << QStringLiteral("1234");
        QCOMPARE(QFileInfo(path).size(), 0); // still buffered
        logger << QStringLiteral("567890\u4e2d");
        // Ten digits of one byte and one character of three bytes in UTF-8. The whole buffer is
        // written, not just the part up to the limit.
        QCOMPARE(QFileInfo(path).size(), 13);
        // Stays below the limit, so it reaches the file only when the logger is destroyed at the
        // end of the block. The read below depends on that.
        logger << QStringLiteral("tail");
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("1234567890\u4e2dtail"));
    kivqbase::Logger again(path, 100); // truncates
    QCOMPARE(QFileInfo(path).size(), 0);
}

// What waits at the path is the logger's only when it is a plain file: a link is not followed
// (the file it names keeps its text), and a FIFO neither blocks the host nor takes the lines.
void LogStreamTest::loggerOpensNothingButItsOwnFile()
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim.txt");
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("keep");
    kept.close();
    const QString link = dir.filePath("link.log");
    QVERIFY(QFile::link(victim, link));
    const QString fifo = dir.filePath("fifo.log");
    // A plain open for writing blocks on a FIFO that has no reader, so a logger that opened it
    // that way would hang the test here.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : { link, fifo }) {
        // The limit of 1 makes the logger try to write at once instead of holding the text back.
        kivqbase::Logger logger(path, 1);
        logger << QStringLiteral("planted");
    }
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    // The link must also survive as a link, not be replaced by a new file of that name.
    QVERIFY(QFileInfo(link).isSymLink());

    // A new file is its owner's from the first byte, whatever the process's mask allows.
    const mode_t mask = ::umask(0);
    const QString fresh = dir.filePath("fresh.log");
    kivqbase::Logger logger(fresh, 100);
    ::umask(mask);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void LogStreamTest::loggerRemovesOnlyExpiredLogs()
{
    QTemporaryDir dir;
    const auto touch = [&](const QString &name, int daysAgo) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Closed before the time is set, so that no later write can move it forward again.
        file.close();
        // A day is 86400 seconds. With a limit of 7 days, `old.log` at 10 days goes and
        // `recent.log` at 1 day stays; `old.txt` is as old but has another suffix.
        const time_t when = time(nullptr) - daysAgo * 86400;
        utimbuf times { when, when };
        QCOMPARE(utime(QFile::encodeName(file.fileName()).constData(), &times), 0);
    };
    touch("old.log", 10);
    touch("recent.log", 1);
    touch("old.txt", 10);
    kivqbase::Logger::clearExpiredLogFiles(dir.path(), 7);
    // A directory that does not exist must be passed over quietly.
    kivqbase::Logger::clearExpiredLogFiles(dir.filePath("missing"), 7);
    QVERIFY(!QFile::exists(dir.filePath("old.log")));
    QVERIFY(QFile::exists(dir.filePath("recent.log")));
    QVERIFY(QFile::exists(dir.filePath("old.txt")));
}

QTEST_GUILESS_MAIN(LogStreamTest)
#include "tst_logstream.moc"

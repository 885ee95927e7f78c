// The class-lesson library's sink is its own: lines reach its handler, not the player's.
#include "base/logstream.h"
#include "logger.h"
#include "logstream.h"

#include <QTemporaryDir>
#include <QtTest>

// Installs capturing lambdas as log handlers, writes through the streams of the qcorvane and
// kivqbase namespaces, and compares what the lambdas collected. The last test goes through a
// Logger instead and inspects the file it leaves in a temporary directory.
class LessonLogTest : public QObject
{
    Q_OBJECT

private slots:
    void linesReachThisLibrarysHandler()
    {
        QStringList lines;
        qcorvane::installLogHandler({ [&](int level, const QString &text) {
            lines.append(QString::number(level) + text);
        } });
        // The line must be delivered by the end of this statement, since the list is compared
        // next. The two items are joined by one space.
        qcorvane::logStream(3) << "corvane: add note:" << 0;
        QCOMPARE(lines, QStringList { "3corvane: add note: 0" });
    }
    void eachLibraryKeepsItsOwnHandler()
    {
        QStringList lesson, player;
        qcorvane::installLogHandler({ [&](int, const QString &text) { lesson.append(text); } });
        kivqbase::installLogHandler({ [&](int, const QString &text) { player.append(text); } });
        qcorvane::logStream(0) << "lesson";
        kivqbase::logStream(0) << "player";
        // Emptying the player's handler must leave the lesson's in place, so "still lesson" has to
        // arrive.
        kivqbase::installLogHandler({});
        qcorvane::logStream(0) << "still lesson";
        QCOMPARE(lesson, (QStringList { "lesson", "still lesson" }));
        QCOMPARE(player, QStringList { "player" });
    }
    void loggerWritesItsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(qcorvane::Logger::genLogFileName("corvane"));
        {
            // The inner block destroys the logger before the size is read, so buffered text cannot
            // spoil the count: "line" alone is 4 bytes.
            qcorvane::Logger logger(path, 1);
            logger << QStringLiteral("line");
        }
        QCOMPARE(QFileInfo(path).size(), 4);
        QVERIFY(QFileInfo(path).fileName().startsWith("corvane_"));
    }
};

QTEST_GUILESS_MAIN(LessonLogTest)
#include "tst_lessonlog.moc"

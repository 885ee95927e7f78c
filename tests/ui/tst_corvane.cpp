// The library's facade and its widget as a host drives them: where log lines go, also while
// the facade goes; the common headers a token gives; which view the commands reach.
#include "corvane.h"
#include "corvanesettings.h"
#include "corvaneview.h"
#include "corvanewidget.h"
#include "downloadmanagerwidget.h"
#include "globalsettings.h"
#include "lessondownloadlist.h"
#include "lessonschool.h"
#include "logstream.h"
#include "player.h"
#include "requesttransport.h"
#include "usersettings.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

using qcorvane::Corvane;
using qcorvane::CorvaneView;
using qcorvane::CorvaneWidget;

// The school is started once and shared by the tests, while each test builds its own facade. Log
// lines are routed process-wide to the newest facade, so a facade left over from one test would
// change what the next one sees.
class CorvaneTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logLines_data();
    void logLines();
    void noLineReachesAFacadeThatGoes();
    void newestFacadeTakesTheLines();
    void playerLinesReachTheHostOnTheirThread_data();
    void playerLinesReachTheHostOnTheirThread();
    void playerLibraryLineReachesTheHostOnce();
    void tokenReplacesTheHeaders();
    void networkStateChangesOnce();
    void commandsWithoutWidget();
    void newestWidgetTakesTheCommands();
    void downloadManagerShowsTheFacadesList();

private:
    LessonSchool m_school;
};

void CorvaneTest::initTestCase()
{
    QString error;
    // A failure here makes Qt Test skip the test functions, so they can rely on a running school.
    QVERIFY2(m_school.start(&error), qPrintable(error));
}

void CorvaneTest::logLines_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("reported");

    // The rows stand on both sides of the reporting threshold: level 2 reaches the host only,
    // level 3 also asks for a report.
    QTest::newRow("debug") << 0 << false;
    QTest::newRow("warning") << 2 << false;
    QTest::newRow("critical") << 3 << true;
    QTest::newRow("fatal") << 4 << true;
}

void CorvaneTest::logLines()
{
    QFETCH(int, level);
    QFETCH(bool, reported);

    Corvane corvane;
    // The transport is reached as a child object of the facade, so this lookup depends on that
    // parentage.
    auto *client = corvane.findChild<qcorvane::RequestTransport *>();
    QSignalSpy lines(&corvane, &Corvane::logRequested);
    QSignalSpy reports(client, &qcorvane::RequestTransport::logReportRequested);
    // The line is complete when the temporary stream ends with the statement, which is why the
    // spies can be read right after it. Without noquote the text would arrive with quotation
    // marks.
    qcorvane::logStream(level).noquote() << "x";
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), (QVariantList { level, QStringLiteral("x") }));
    QCOMPARE(reports.size(), reported ? 1 : 0);
    if (reported) {
        // Levels 3 and 4 are expected to give the same report, so the level can't be told from
        // these arguments.
        QCOMPARE(reports.first(),
                 (QVariantList { QStringLiteral("2390"), QStringLiteral("2390001"),
                                 QStringLiteral("   0 x"), 1 }));
    }
}

// The facade's objects write lines while they go; its handler must be gone by then, or it
// would report through the client already deleted (ASan sees the use after free).
void CorvaneTest::noLineReachesAFacadeThatGoes()
{
    // Held by a plain pointer so that the test decides when it is deleted, while the spy lives on
    // to be read afterwards.
    auto *corvane = new Corvane;
    QSignalSpy lines(corvane, &Corvane::logRequested);
    for (QObject *part :
         { static_cast<QObject *>(corvane->findChild<qcorvane::UserSettings *>()),
           static_cast<QObject *>(corvane->findChild<qcorvane::LessonDownloadList *>()) }) {
        // destroyed is emitted while the part is being torn down. Level 3 is used because such a
        // line would go to the client as well as to the host.
        connect(part, &QObject::destroyed, [] { qcorvane::logStream(3) << "part goes"; });
    }
    delete corvane;
    QVERIFY(lines.isEmpty());
}

void CorvaneTest::newestFacadeTakesTheLines()
{
    QStringList seen;
    const auto keep = [&](const char *facade) {
        return [&seen, facade](int, const QString &text) {
            // Lines the facades write on their own are left out by the prefix. The parentheses
            // matter too: a C string plus a character would be pointer arithmetic, whereas ' ' +
            // text is a QString first, so "second" and "line one" give "second line one".
            if (text.startsWith("line "))
                seen << facade + (' ' + text);
        };
    };
    auto first = std::make_unique<Corvane>();
    connect(first.get(), &Corvane::logRequested, keep("first"));
    auto second = std::make_unique<Corvane>();
    connect(second.get(), &Corvane::logRequested, keep("second"));
    qcorvane::logStream(0).noquote() << "line one";
    // The older facade going leaves the newer one's handler in place.
    first.reset();
    qcorvane::logStream(0).noquote() << "line two";
    second.reset();
    qcorvane::logStream(0).noquote() << "line three";
    // Line one goes to the second facade alone although both are alive, and line three goes to
    // neither.
    QCOMPARE(seen, (QStringList { "second line one", "second line two" }));
}

void CorvaneTest::playerLinesReachTheHostOnTheirThread_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("hostLevel");

    QTest::newRow("debug") << 0 << 0;
    QTest::newRow("critical") << 3 << 3;
    QTest::newRow("fatal, as critical") << 4 << 3;
    // A host level of -1 stands for no line at all: level 5 is dropped, not clamped as 4 is to 3.
    QTest::newRow("no such level") << 5 << -1;
}

// A player line written on a worker thread reaches the host before that thread goes on, on
// it, with no event loop running.
void CorvaneTest::playerLinesReachTheHostOnTheirThread()
{
    QFETCH(int, level);
    QFETCH(int, hostLevel);

    Corvane corvane;
    CorvaneWidget widget(&corvane);
    auto *player = widget.findChild<kivqplayer::Player *>();
    QVERIFY(player);
    QList<int> levels;
    std::thread::id seenOn;
    // There is no context object, so the lambda runs directly on the emitting thread. With this as
    // context the call would be queued to the test's thread, and it would not have run when the
    // writer is joined. The text is compared with its quotation marks, as the player's lines
    // arrive quoted.
    connect(&corvane, &Corvane::logRequested, [&](int lineLevel, const QString &text) {
        if (text == QLatin1String("\"from a worker\"")) {
            levels << lineLevel;
            seenOn = std::this_thread::get_id();
        }
    });
    std::thread writer([player, level] { emit player->logRequested(level, "from a worker"); });
    // The id is taken before join, after which the thread object no longer has one. The join also
    // orders the worker's writes to levels and seenOn before the reads below, so they need no
    // lock.
    const std::thread::id writerId = writer.get_id();
    writer.join();
    QCOMPARE(levels, hostLevel < 0 ? QList<int>() : QList<int> { hostLevel });
    if (hostLevel >= 0)
        QVERIFY(seenOn == writerId);
}

// A line the player library writes itself reaches the host once, as one quoted item.
void CorvaneTest::playerLibraryLineReachesTheHostOnce()
{
    Corvane corvane;
    CorvaneWidget widget(&corvane);
    auto *player = widget.findChild<kivqplayer::Player *>();
    QVERIFY(player);
    QStringList lines;
    // Emission and context share one thread here, so the lambda runs at once and lines is filled
    // when notifyNetworkState returns.
    connect(&corvane, &Corvane::logRequested, this, [&](int, const QString &text) {
        if (text.contains(QLatin1String("notify widget network state")))
            lines << text;
    });
    player->notifyNetworkState(false);
    QCOMPARE(lines, QStringList { "\"kivplayer: notify widget network state false\"" });
}

void CorvaneTest::tokenReplacesTheHeaders()
{
    Corvane corvane;
    auto *client = corvane.findChild<qcorvane::RequestTransport *>();
    // A header that only the old map has: if the token were merged in, it would survive and the
    // comparison of the whole map would fail.
    client->headers.insert(QStringLiteral("X-Old"), QStringLiteral("stale"));
    corvane.setUserToken(42, QStringLiteral("Ada"), QStringLiteral("t1"));
    const QString key = qcorvane::DeploymentSettings::appKey();
    const QMap<QString, QString> expected { { "access_token", "t1" },
                                            { "Varnuk-Access-Token", "t1" },
                                            { "Varnuk-App-Key", key } };
    QCOMPARE(client->headers, expected);
    QCOMPARE(client->userId, 42);
    auto *user = corvane.findChild<qcorvane::UserSettings *>();
    QCOMPARE(user->tokenCookie.userId, 42);
    QCOMPARE(user->tokenCookie.userName, QStringLiteral("Ada"));
    // A token that the keep-alive or a link brings replaces them whole too.
    user->setToken(QStringLiteral("t2"));
    QCOMPARE(client->headers.value("access_token"), QStringLiteral("t2"));
    QCOMPARE(client->headers.value("Varnuk-Access-Token"), QStringLiteral("t2"));
    // Two token headers and one more, so the second token replaced the first without adding
    // entries.
    QCOMPARE(client->headers.size(), 3);
}

void CorvaneTest::networkStateChangesOnce()
{
    Corvane corvane;
    QSignalSpy changes(corvane.findChild<qcorvane::UserSettings *>(),
                       &qcorvane::UserSettings::networkStateChanged);
    corvane.notifyNetworkState(true);
    corvane.notifyNetworkState(false);
    corvane.notifyNetworkState(false);
    // The first call reports the state the facade starts in, the second changes it, and the third
    // repeats it, so only the second emits.
    QCOMPARE(changes.size(), 1);
}

void CorvaneTest::commandsWithoutWidget()
{
    Corvane corvane;
    QStringList lines;
    connect(&corvane, &Corvane::logRequested,
            [&](int level, const QString &text) { lines << QString::number(level) + ' ' + text; });
    // With no widget to take them, both opens come back as one debug line each, so a line looks
    // like "0 corvane: ...".
    corvane.openLesson(m_school.lessons.lessonLink(m_school.firstLessonId));
    corvane.openOfflineLesson(m_school.lessonInfo(m_school.firstLessonId));
    QCOMPARE(lines.size(), 2);
    for (const QString &line : qAsConst(lines))
        QVERIFY2(line.startsWith("0 corvane: "), qPrintable(line));
    // These commands have nothing to act on and must simply return, and the queries and submits
    // answer false.
    corvane.play();
    corvane.closeLesson();
    QVERIFY(!corvane.isPlaying());
    QVERIFY(!corvane.submitStudyProgress());
    QVERIFY(!corvane.submitStudyResult());
}

void CorvaneTest::newestWidgetTakesTheCommands()
{
    Corvane corvane;
    auto first = std::make_unique<CorvaneWidget>(&corvane);
    auto second = std::make_unique<CorvaneWidget>(&corvane);
    CorvaneView *firstView = first->findChild<CorvaneView *>();
    CorvaneView *secondView = second->findChild<CorvaneView *>();
    QVERIFY(firstView && secondView);
    // The link has a host the view does not accept, so it fails within the call. The status text
    // then tells which view got the command, with no lesson to load.
    corvane.openLesson(QStringLiteral("varnukcorvane://elsewhere?classId=1"));
    const auto statusOf = [](CorvaneView *view) {
        return view->findChild<QLabel *>(QStringLiteral("status"))->text();
    };
    QVERIFY(statusOf(firstView).isEmpty());
    QCOMPARE(statusOf(secondView), QStringLiteral("Invalid lesson url."));
    second.reset();
    QStringList lines;
    connect(&corvane, &Corvane::logRequested, this,
            [&](int, const QString &text) { lines << text; });
    // Once the newest widget is gone the commands do not fall back to the older one: its status
    // stays empty and the facade logs that it has no widget.
    corvane.openLesson(QStringLiteral("varnukcorvane://elsewhere?classId=1"));
    QVERIFY(statusOf(firstView).isEmpty());
    QVERIFY(!corvane.isPlaying());
    QVERIFY(lines.filter("no lesson widget").size() == 1);
}

void CorvaneTest::downloadManagerShowsTheFacadesList()
{
    Corvane corvane;
    qcorvane::DownloadManagerWidget manager(&corvane);
    QSignalSpy counts(&manager, &qcorvane::DownloadManagerWidget::downloadingCountChanged);
    manager.setToken(m_school.user.tokenCookie.userId, m_school.lessons.token());
    qcorvane::LessonDownload download;
    // Assigning through the base reference copies the lesson's fields and leaves the download's
    // own at their defaults, so the status is set separately.
    static_cast<qcorvane::LessonInfo &>(download) = m_school.lessonInfo(m_school.firstLessonId);
    download.downloadStatus = qcorvane::LessonDownload::Paused;
    corvane.findChild<qcorvane::LessonDownloadList *>()->addDownloads({ download });
    // The download goes into the facade's list, not to the manager, so a signal from the manager
    // shows that it follows that list. The count is 0 because a paused download is not
    // downloading.
    QVERIFY(!counts.isEmpty());
    QCOMPARE(counts.last().first().toInt(), 0);

    manager.setSettings({ false, false, true });
    const qcorvane::DownloadSettings &settings
        = qcorvane::GlobalSettings::instance()->downloadSettings;
    QVERIFY(!settings.toastOnAdd && !settings.confirmOnDelete && settings.toastOnFinish);
    // GlobalSettings is one instance for the process, so the defaults are put back for whatever
    // runs after this test.
    manager.setSettings({});
}

QTEST_MAIN(CorvaneTest)
#include "tst_corvane.moc"

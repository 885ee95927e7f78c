// The user settings: the courseware player's settings text in the data root, the network
// state and the club-auth cookie, which reaches the web engine only for the lesson's pages.
#include "globalsettings.h"
#include "lessonfixture.h"
#include "lessonurlresolver.h"
#include "logstream.h"
#include "usersettings.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace qcorvane;

// An upper limit, not a fixed delay: the cookie checks end as soon as the web engine has reported
// the awaited cookie.
constexpr int kCookieWaitMs = 10000;

// The tests share state that outlives each of them: settings.txt in the data root, the global
// service addresses and the default web profile with its cookies. Each test therefore sets up what
// it depends on before it checks anything.
class UserSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of all tests. The environment variable has to be set before the first web
    // page brings up the engine.
    void initTestCase()
    {
        // The web engine's sandbox refuses to start as root, which CI runs as; users never are.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Set before the first call of rootDir(), so that a root taken from the standard paths
        // lies in the test location and not among the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // A file left by an earlier run would break the first check of settingsText(), which
        // expects none.
        QFile::remove(GlobalSettings::rootDir().absoluteFilePath("settings.txt"));
    }

    void settingsText()
    {
        // A missing file reads as empty text.
        QCOMPARE(UserSettings::loadKIVPlayerSettings(), QString());
        // The two escaped bytes are one accented letter in UTF-8, so the round trip also tests the
        // encoding.
        const QString text = QString::fromUtf8("{\"volume\":0.5,\"name\":\"\xc3\xa9\"}");
        UserSettings::saveKIVPlayerSettings(text);
        QCOMPARE(UserSettings::loadKIVPlayerSettings(), text);
        // Shorter than the text before it: a save that did not replace the whole file would leave
        // the old tail behind.
        UserSettings::saveKIVPlayerSettings(QStringLiteral("{}"));
        QCOMPARE(UserSettings::loadKIVPlayerSettings(), QStringLiteral("{}"));
        // Only the text before a stray zero byte counts.
        QFile file(GlobalSettings::rootDir().absoluteFilePath("settings.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the array would otherwise end at the zero byte: 7 bytes of
        // JSON, the zero and 4 of junk make 12.
        file.write(QByteArray("{\"a\":1}\0junk", 12));
        file.close();
        QCOMPARE(UserSettings::loadKIVPlayerSettings(), QStringLiteral("{\"a\":1}"));
    }

    // A file size limit binds root too: the write fails as on a full disk.
    void failedWriteKeepsTheOldText()
    {
        const QString old = QStringLiteral("{\"volume\":1}");
        UserSettings::saveKIVPlayerSettings(old);
        QStringList lines;
        QObject guard;
        installLogHandler(
            { [&](int level, const QString &line) { lines << QString::number(level) + line; },
              &guard });
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Keeps the limit as it was, whatever its value, so it can be put back after the save.
        const rlimit unlimited = limit;
        // The new text has 26 bytes, so a write stops well short of it. Only the soft limit is
        // lowered, which a process may raise again without special rights.
        limit.rlim_cur = 8;
        // By default this signal ends the process when a write passes the limit; ignored, it lets
        // the write return an error instead.
        const auto previous = signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        UserSettings::saveKIVPlayerSettings(QStringLiteral("{\"volume\":0.25,\"rate\":1.5}"));
        // Restored before any check: the limit binds every file this process writes, and a failed
        // check would return with it still in place.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        signal(SIGXFSZ, previous);
        QCOMPARE(UserSettings::loadKIVPlayerSettings(), old);
        QCOMPARE(lines.size(), 1);
        // The leading 3 is the level, which the handler above puts in front of the line.
        QVERIFY2(lines.first().startsWith("3corvane: the player settings were not saved:"),
                 qPrintable(lines.first()));
        // The pattern also matches names that merely begin with settings.txt, so a partly written
        // file left beside the real one would be found.
        QCOMPARE(GlobalSettings::rootDir().entryList({ "settings.txt*" }, QDir::Files),
                 QStringList { "settings.txt" });
    }

    void networkState()
    {
        UserSettings settings;
        QSignalSpy spy(&settings, &UserSettings::networkStateChanged);
        for (bool state : { true, false, false, true })
            settings.notifyNetworkState(state);
        // Only changes are signalled. The state begins as true, so of true, false, false, true the
        // first and third are silent, which leaves false and then true.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
    }

    void domainCovers_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("covers");
        QTest::newRow("the host") << "pages.school.test"
                                  << "pages.school.test" << true;
        // A leading dot makes no difference: this row and the next give the same answer.
        QTest::newRow("parent with dot") << ".school.test"
                                         << "pages.school.test" << true;
        QTest::newRow("parent") << "school.test"
                                << "pages.school.test" << true;
        QTest::newRow("case") << "School.Test"
                              << "pages.school.test" << true;
        // A parent of the host by its labels, but a single label is refused: it would cover every
        // host under that name.
        QTest::newRow("top-level name") << "test"
                                        << "pages.school.test" << false;
        // The host does end in this text, but the match has to begin at a dot, and here it begins
        // inside "school".
        QTest::newRow("suffix, not a parent") << "hool.test"
                                              << "pages.school.test" << false;
        QTest::newRow("another host") << "other.example"
                                      << "pages.school.test" << false;
        // Coverage runs from parent to child only; a domain narrower than the host does not cover
        // it.
        QTest::newRow("child of the host") << "a.pages.school.test"
                                           << "pages.school.test" << false;
        QTest::newRow("address") << "127.0.0.1"
                                 << "127.0.0.1" << true;
        // The match begins at a dot, yet a numeric address has no parent domains, so it must be
        // equal as a whole.
        QTest::newRow("part of an address") << "0.0.1"
                                            << "127.0.0.1" << false;
        QTest::newRow("empty") << ""
                               << "pages.school.test" << false;
    }
    void domainCovers()
    {
        QFETCH(QString, domain);
        QFETCH(QString, host);
        QFETCH(bool, covers);
        QCOMPARE(cookieDomainCovers(domain, host), covers);
    }

    // Each allowed domain once, in list order; another host's domain never.
    void cookieOnlyForLessonPages()
    {
        auto &urls = GlobalSettings::instance()->serviceEnvironment.urls;
        // The two lesson pages have different hosts, and a cookie domain is allowed if it covers
        // either. This address still holds its placeholders, which do not affect the host.
        urls["question_webPage"].url = "http://pages.school.test/educate?classId=%1&lessonId=%2";
        urls["evaluate_page"].url = "http://survey.school.test/form";
        QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
        QStringList added;
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [&](const QNetworkCookie &cookie) {
                    if (cookie.name() == "club_auth" && cookie.value() == "v-1")
                        added << cookie.domain();
                });

        // The store comes to life with the profile's first page.
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(QStringLiteral("<p>"));
        QVERIFY(loaded.wait(kWaitMs));
        UserSettings settings;
        QSignalSpy tokenSpy(&settings, &UserSettings::tokenChanged);
        TokenCookie cookie;
        cookie.token = "t";
        cookie.cookieName = "club_auth";
        cookie.cookieValue = "v-1";
        // Of the six, "other.example" covers neither page, "test" is a top-level name and the
        // second ".school.test" is a repeat, so three are left.
        cookie.cookieDomains
            = QStringList { "other.example",     ".school.test", "test",
                            "pages.school.test", ".school.test", "survey.school.test" };
        settings.setTokenCookie(cookie);
        QCOMPARE(tokenSpy.count(), 1);
        // The settings keep the list as it was given; the selection applies only to what goes to
        // the web engine.
        QCOMPARE(settings.tokenCookie.cookieDomains, cookie.cookieDomains);
        // Waits for the last allowed domain of the list. The store may report it with or without a
        // leading dot, so both forms count.
        QTRY_VERIFY_WITH_TIMEOUT(added.contains(".survey.school.test")
                                     || added.contains("survey.school.test"),
                                 kCookieWaitMs);
        // Drops the leading dot, so the comparison below does not depend on the form in which the
        // store reports a domain.
        for (QString &domain : added) {
            if (domain.startsWith('.'))
                domain.remove(0, 1);
        }
        QCOMPARE(added, QStringList({ "school.test", "pages.school.test", "survey.school.test" }));
    }

    // A resolved lesson link's cookie reaches the profile once on the service's host.
    void resolvedLinkCookie()
    {
        LessonFixture school;
        // Replaces the page addresses that the previous test left in the global settings.
        GlobalSettings::instance()->serviceEnvironment.urls = school.client->urls;
        QWebEngineCookieStore *store = QWebEngineProfile::defaultProfile()->cookieStore();
        QStringList added;
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [&](const QNetworkCookie &cookie) {
                    // The value is recorded with the domain, so the wait below can tell the last
                    // cookie from earlier ones.
                    if (cookie.name() == "club_auth")
                        added << cookie.domain() + ' ' + QString::fromUtf8(cookie.value());
                });
        LessonUrlResolver resolver(school.client.get());
        UserSettings settings;
        const QString link
            = school.services.lessonLink(school.services.schoolClass().lessons.first().lessonId);
        QSignalSpy resolved(&resolver, &LessonUrlResolver::resolved);
        // The same link is resolved twice. Each wait() needs a new signal, so one spy serves both
        // runs, and the cookie is read from the resolver only after its signal.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(resolver.resolve(link));
            QVERIFY(resolved.wait(kWaitMs));
            settings.setTokenCookie(resolver.tokenCookie);
        }
        const QString host = school.services.origin().host();
        QCOMPARE(settings.tokenCookie.cookieDomains, QStringList { host });
        // Once the last value is in, every cookie that came was on the one host.
        const QString last = host + ' ' + school.services.clubAuth();
        QTRY_VERIFY_WITH_TIMEOUT(added.contains(last) || added.contains('.' + last), kCookieWaitMs);
        // The space after the host matters: without it, a longer name that begins with the host
        // would pass as well.
        for (const QString &entry : qAsConst(added))
            QVERIFY2(entry.startsWith(host + ' ') || entry.startsWith('.' + host + ' '),
                     qPrintable(entry));
    }
};

// Web pages need a GUI application, so the variant without one, used for the task group, would not
// do here.
QTEST_MAIN(UserSettingsTest)
#include "tst_usersettings.moc"

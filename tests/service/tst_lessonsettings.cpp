// The library's deployment settings and its URL table: defaults that point nowhere, the
// settings file's hosts, and the "urlparam.ini" overrides.
#include "corvanesettings.h"
#include "serviceenvironment.h"

#include <QTemporaryDir>
#include <QtTest>

using qcorvane::DeploymentSettings;
using qcorvane::ServiceEnvironment;
using Overrides = QMap<QString, QString>;

class LessonSettingsTest : public QObject
{
    Q_OBJECT

private:
    // Returns the path of the written file, or an empty string when the file can't be opened. The
    // local QFile closes and flushes as it leaves scope, so the text is complete on disk before a
    // caller reads the path.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(text);
        return path;
    }

    // One directory serves the whole run. Opening a name again with WriteOnly truncates it, so
    // each data row of iniOverrides starts from its own text alone.
    QTemporaryDir m_dir;

private slots:
    // Runs after every test function and every data row. The settings are static, so hosts loaded
    // by one test would otherwise stay in force for the next.
    void cleanup() { DeploymentSettings::reload(QStringLiteral("/nonexistent")); }

    void defaultsPointNowhere()
    {
        DeploymentSettings::reload(QStringLiteral("/nonexistent"));
        const ServiceEnvironment table(QStringLiteral("/nonexistent/urlparam.ini"));
        QCOMPARE(table.urls.size(), 25);
        QCOMPARE(table.environment, 0);
        for (auto it = table.urls.constBegin(); it != table.urls.constEnd(); ++it) {
            const QUrl url(it->url);
            QCOMPARE(url.scheme(), QString("https"));
            // The "invalid" top-level domain is reserved and never resolves, so a table without a
            // settings file can't reach a real host. The key names the failing entry in the
            // message.
            QVERIFY2(url.host().endsWith(".invalid"), qPrintable(it.key()));
        }
        // The placeholders stay unfilled in the table; only the host part depends on the settings.
        QCOMPARE(
            table.urls.value("lesson_getInfo").url,
            QString("https://lesson.invalid/v1/lessonplay/play?lessonId=%1&classId=%2&userId=%3"));
        QCOMPARE(DeploymentSettings::deviceStoreUser(), QString("vn_kestal"));
        QCOMPARE(DeploymentSettings::replyByteLimit(), 32 * 1024 * 1024);
        QCOMPARE(DeploymentSettings::serviceTimeoutMs(), 10000);
        QCOMPARE(DeploymentSettings::refreshTokenTimeoutMs(), 100000);
        QCOMPARE(DeploymentSettings::tokenExchangeTimeoutMs(), 300000);
        QCOMPARE(DeploymentSettings::appKey().size(), 32);
    }

    void logFlagsOfTheBuiltInTable()
    {
        const ServiceEnvironment table(QStringLiteral("/nonexistent/urlparam.ini"));
        QStringList logged;
        for (auto it = table.urls.constBegin(); it != table.urls.constEnd(); ++it) {
            if (it->logData)
                logged << it.key();
        }
        // Sorting makes the comparison independent of the order in which the table iterates.
        logged.sort();
        QCOMPARE(logged,
                 QStringList({ "getToken", "image_addImg", "lesson_learnComplete",
                               "lesson_saveLearnProgress" }));
    }

    void hostsComeFromTheSettingsFile()
    {
        // reload() without an argument takes the file named by this variable. It is unset right
        // after the load, so no later reload() of the process picks the temporary file up again.
        qputenv(DeploymentSettings::environmentVariable().toLatin1(),
                writeFile("corvane.ini",
                          "[services]\nnote=http://127.0.0.1:9\npass=http://127.0.0.2:7\n"
                          "[deviceStore]\nuser=other\n")
                    .toUtf8());
        DeploymentSettings::reload();
        qunsetenv(DeploymentSettings::environmentVariable().toLatin1());
        // Built after the reload, because the table takes its hosts from the settings in force at
        // that time.
        const ServiceEnvironment table(QStringLiteral("/nonexistent/urlparam.ini"));
        QCOMPARE(table.urls.value("myNote_add").url, QString("http://127.0.0.1:9/v1/note_oem"));
        QCOMPARE(table.urls.value("refresh_token").url,
                 QString("http://127.0.0.2:7/v1.1/refresh_token?refresh_token=%1"));
        // The file names no lesson host, so entries of that service keep the default one.
        QCOMPARE(table.urls.value("getToken").url,
                 QString("https://lesson.invalid/v1/authorization/oem/access_token"));
        QCOMPARE(DeploymentSettings::deviceStoreUser(), QString("other"));
    }

    // The column "changed" lists just the URLs expected to differ from the built-in table; an
    // empty map means that none do.
    void iniOverrides_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("environment");
        QTest::addColumn<Overrides>("changed");

        QTest::newRow("environment, empty value keeps the default")
            << QByteArray("kiv_evn=2\ngetToken=\n") << 2 << Overrides();
        QTest::newRow("one key") << QByteArray("lesson_getInfo=http://127.0.0.1/play?l=%1\n") << 0
                                 << Overrides { { "lesson_getInfo",
                                                  "http://127.0.0.1/play?l=%1" } };
        // "kiv_last_modified" is an ordinary key of the table, unlike "kiv_evn", which sets the
        // environment number. The unknown key must not add an entry, which the size check catches.
        QTest::newRow("last modified, unknown key ignored")
            << QByteArray("kiv_last_modified=http://127.0.0.1/c/\nnot_a_key=http://x/\n") << 0
            << Overrides { { "kiv_last_modified", "http://127.0.0.1/c/" } };
        QTest::newRow("environment not a number")
            << QByteArray("kiv_evn=two\n") << 0 << Overrides();
        QTest::newRow("not ini at all") << QByteArray("\x01\x02 garbage") << 0 << Overrides();
    }
    void iniOverrides()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, environment);
        // QFETCH is a macro, so the comma inside QMap<QString, QString> would split its arguments;
        // the Overrides alias avoids that.
        QFETCH(Overrides, changed);

        const ServiceEnvironment defaults(QStringLiteral("/nonexistent/urlparam.ini"));
        const ServiceEnvironment table(writeFile("urlparam.ini", ini));
        QCOMPARE(table.environment, environment);
        QCOMPARE(table.urls.size(), 25);
        // Walking the defaults, together with the equal size, shows that no key was lost or added.
        // An override replaces the URL alone: the log flag must match the built-in one even for a
        // changed entry.
        for (auto it = defaults.urls.constBegin(); it != defaults.urls.constEnd(); ++it) {
            QCOMPARE(table.urls.value(it.key()).url, changed.value(it.key(), it->url));
            QCOMPARE(table.urls.value(it.key()).logData, it->logData);
        }
    }
};

QTEST_GUILESS_MAIN(LessonSettingsTest)
#include "tst_lessonsettings.moc"

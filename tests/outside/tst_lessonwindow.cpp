// The lesson window plugin for real: Fentra::kivPlayer with the sample lesson's link, served by
// the local school service, opens the lesson window and the lesson plays; the player libraries
// are mapped only from that call on; closing the window closes the lesson, and the next lesson
// plays in the same window.
#include "outsidefixture.h"

#include "fentra.h"
#include "journal.h"
#include "varnuksettings.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <optional>

namespace {

// The sample lesson loads its courseware and media over the local service.
constexpr int kPlayWaitMs = 60000 * KIV_TEST_TIME_SCALE;

bool mapped(const QByteArray &library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The arguments of the first journal entry of that call, or nothing.
std::optional<QStringList> journaled(const QString &call)
{
    for (const outside::JournalEntry &entry : outside::Journal::entries("fentra")) {
        if (entry.call == call)
            return entry.arguments;
    }
    return std::nullopt;
}

// The lesson window: the shown top-level widget that holds the lesson widget.
QWidget *lessonWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        for (QWidget *child : widget->findChildren<QWidget *>()) {
            if (child->inherits("qcorvane::CorvaneWidget"))
                return widget;
        }
    }
    return nullptr;
}

} // namespace

class LessonWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Also when a check failed: the library goes before the application does.
    void cleanup() { Fentra::getInstance()->shutdownLessonHost(); }

    void playsTheSampleLessonInItsWindow()
    {
        OutsideFixture fixture;
        const QString appSettings = fixture.folder() + "/VarnukClass.ini";
        const QString playerSettings = fixture.folder() + "/kivplayer.ini";
        const QString lessonSettings = fixture.folder() + "/corvane.ini";
        QProcess service;
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start(KIV_SCHOOL_SERVICE,
                      { "--root", KIV_SAMPLE_SCHOOL, "--made", KIV_SAMPLE_SCHOOL_MADE, "--settings",
                        playerSettings, "--lesson-settings", lessonSettings, "--app-settings",
                        appSettings, "--lesson-host", KIV_LESSON_HOST_DIR });
        QVERIFY(service.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine() || service.state() != QProcess::Running,
                                 20000);
        QVERIFY(service.state() == QProcess::Running);
        qputenv("KIVPLAYER_SETTINGS", playerSettings.toUtf8());
        qputenv("CORVANE_SETTINGS", lessonSettings.toUtf8());
        outside::VarnukSettings::reload(appSettings);
        const QString link
            = QSettings(lessonSettings, QSettings::IniFormat).value("demo/lessonLink").toString();
        QVERIFY(!link.isEmpty());

        QVERIFY(!mapped("libkivplayer_sdk"));
        QVERIFY(!mapped("libCorvane_sdk"));
        const QString text = QJsonDocument(QJsonObject { { "url", link } }).toJson();
        QVERIFY(Fentra::getInstance()->kivPlayer(text));
        QVERIFY(mapped("libkivplayer_sdk"));
        QVERIFY(mapped("libCorvane_sdk"));
        QTRY_VERIFY_WITH_TIMEOUT(journaled("lesson playing").has_value(), kPlayWaitMs);
        QVERIFY(journaled("lesson started").has_value());
        QCOMPARE(journaled("lesson signedIn"), QStringList { "1" });
        const QPointer<QWidget> window = lessonWindow();
        QVERIFY(window);

        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(journaled("lesson closed").has_value(),
                                 5000 * KIV_TEST_TIME_SCALE);
        QVERIFY(!lessonWindow());

        // The next lesson plays in the same window, shown again.
        outside::Journal::clear();
        QVERIFY(Fentra::getInstance()->kivPlayer(text));
        QTRY_VERIFY_WITH_TIMEOUT(journaled("lesson playing").has_value(), kPlayWaitMs);
        QVERIFY(window);
        QCOMPARE(lessonWindow(), window.data());
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(journaled("lesson closed").has_value(),
                                 5000 * KIV_TEST_TIME_SCALE);
        service.kill();
        service.waitForFinished(5000);
    }
};

int main(int argc, char *argv[])
{
    // The lesson's pages are web views, which want this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    LessonWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lessonwindow.moc"

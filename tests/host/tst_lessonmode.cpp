// kivhost's lesson mode as a user starts it, on the X server against the sample school's
// class: the picture it takes with the note panel open (the lesson's name in the navigation
// head, the colour code of the video the lesson plays, the note panel beside the player), the
// link's secrets in none of its output, and a clear failure for a settings file others may
// read and for a link that signs no one in.
#include "lessonservices.h"
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"

#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Start-up, the link's two exchanges, the courseware's load and the run itself.
constexpr int kRunMs = 60000;
// A link refused before any lesson opens ends the run well within this.
constexpr int kRefusedMs = 30000 * KIV_TEST_TIME_SCALE;
constexpr int kRunSeconds = 8;
// The colour code of the video on the lesson's first page.
const QColor kVideoColour(0, 0, 255);

struct Run
{
    int code = -1;
    QString output;
};

bool near(const QColor &got, const QColor &wanted)
{
    return qAbs(got.red() - wanted.red()) <= 16 && qAbs(got.green() - wanted.green()) <= 16
        && qAbs(got.blue() - wanted.blue()) <= 16;
}

int countPixels(const QImage &picture, const QRect &area,
                const std::function<bool(const QColor &)> &wanted)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += wanted(picture.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The first and last columns of the area that hold pixels off its background, the colour of
// its top left corner; -1 for none.
QPair<int, int> drawnColumns(const QImage &picture, const QRect &area)
{
    const int background = qGray(picture.pixel(area.topLeft()));
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qAbs(qGray(picture.pixel(x, y)) - background) > 60) {
                first = first == -1 ? x : first;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

} // namespace

class LessonModeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void playsTheLessonLink();
    void refusesSettingsOthersRead();
    void refusedLinkEndsTheRun_data();
    void refusedLinkEndsTheRun();

private:
    Run run(const QString &lessonSettings, int waitMs = kRunMs);

    localschool::SampleSchool m_school;
    localschool::SchoolServer m_server;
    std::unique_ptr<localschool::SampleSchoolService> m_content;
    localschool::LessonServices m_lessons { &m_server };
    QTemporaryDir m_folder;
    QString m_playerSettings;
    QString m_lessonSettings;
    std::unique_ptr<QTemporaryDir> m_run;
};

void LessonModeTest::initTestCase()
{
    qRegisterMetaType<QProcess::ExitStatus>();
    QString error;
    QVERIFY2(localschool::SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school,
                                             &error),
             qPrintable(error));
    QVERIFY(m_server.listen());
    m_content = std::make_unique<localschool::SampleSchoolService>(&m_server, m_school);
    m_playerSettings = m_folder.filePath("kivplayer.ini");
    m_lessonSettings = m_folder.filePath("corvane.ini");
    QVERIFY2(m_content->publish(&error)
                 && m_content->writeDeploymentSettings(m_playerSettings, &error)
                 && m_lessons.publish(KIV_SAMPLE_SCHOOL, &error)
                 && m_lessons.writeLessonSettings(m_lessonSettings, &error),
             qPrintable(error));
}

void LessonModeTest::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    QVERIFY(m_run->isValid());
    QVERIFY(
        QFile::setPermissions(m_lessonSettings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// kivhost's lesson mode for a few seconds, its data and configuration in the run's folder; the
// school server answers while it runs.
Run LessonModeTest::run(const QString &lessonSettings, int waitMs)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KIVPLAYER_SETTINGS", m_playerSettings);
    environment.insert("CORVANE_SETTINGS", lessonSettings);
    environment.insert("HOME", m_run->path());
    environment.insert("XDG_DATA_HOME", m_run->filePath("data"));
    environment.insert("XDG_CONFIG_HOME", m_run->filePath("config"));
    environment.insert("SDL_AUDIODRIVER", "dummy");
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::MergedChannels);
    QSignalSpy finished(&host, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    host.start(KIV_HOST,
               { "--mode", "lesson", "--seconds", QString::number(kRunSeconds), "--screenshot",
                 m_run->filePath("lesson.png") });
    Run result;
    if (!finished.wait(waitMs)) {
        host.kill();
        host.waitForFinished();
        return result;
    }
    result.output = QString::fromUtf8(host.readAll());
    result.code = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    return result;
}

void LessonModeTest::playsTheLessonLink()
{
    const Run result = run(m_lessonSettings);
    QVERIFY2(result.code == 0, qPrintable(result.output));
    const auto &lessonClass = m_lessons.schoolClass();
    QVERIFY(!result.output.contains(lessonClass.ticket));
    QVERIFY(!result.output.contains(lessonClass.sign));

    const QImage picture(m_run->filePath("lesson.png"));
    QVERIFY(!picture.isNull());
    // The player takes the lesson window but for the note panel's 320 px on the right; the
    // download page is a window of its own.
    const QRect player(0, 30, picture.width() - 320, picture.height() - 30);
    QVERIFY(countPixels(picture, player, [](const QColor &c) { return near(c, kVideoColour); })
            > 1000);
    const QRect notePanel(picture.width() - 300, 100, 280, picture.height() / 2);
    const int white
        = countPixels(picture, notePanel, [](const QColor &c) { return qGray(c.rgb()) > 245; });
    QVERIFY2(white > notePanel.width() * notePanel.height() * 3 / 4,
             qPrintable(QString::number(white)));

    // The head's text is as wide as the lesson's name in the head's font.
    QFont font(QStringLiteral("PingFang SC"));
    font.setPixelSize(14);
    const int nameWidth
        = QFontMetrics(font).horizontalAdvance(lessonClass.lessons.first().lessonName);
    const QPair<int, int> text = drawnColumns(picture, QRect(0, 2, picture.width() * 2 / 3, 38));
    QVERIFY(text.first != -1);
    const int width = text.second - text.first + 1;
    // The head's drop-down mark stands to the text's right.
    QVERIFY2(width >= nameWidth * 9 / 10 && width <= nameWidth + 40,
             qPrintable(QStringLiteral("%1 against %2").arg(width).arg(nameWidth)));
}

void LessonModeTest::refusesSettingsOthersRead()
{
    QVERIFY(QFile::setPermissions(m_lessonSettings,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ReadOther));
    const Run result = run(m_lessonSettings);
    QCOMPARE(result.code, 1);
    QVERIFY2(result.output.contains("only its owner may read it"), qPrintable(result.output));
    QVERIFY(!QFile::exists(m_run->filePath("lesson.png")));
}

// A link that signs no one in, refused at once or by the service, ends the run with its
// message.
void LessonModeTest::refusedLinkEndsTheRun_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("another host") << "varnukcorvane://elsewhere?classId=1&lessonId=2";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("script") << "javascript:alert(1)";
    QTest::newRow("scheme without its host") << "varnukcorvane:activate?classId=1&lessonId=2";
    QTest::newRow("garbage") << "\x01%%zz not a link";
    QTest::newRow("credentials the service refuses")
        << "varnukcorvane://activate?classId=1&lessonId=2&ticket=made-up&sign=made-up";
}

void LessonModeTest::refusedLinkEndsTheRun()
{
    QFETCH(QString, link);
    const QString settings = m_run->filePath("corvane.ini");
    QVERIFY(QFile::copy(m_lessonSettings, settings));
    QSettings(settings, QSettings::IniFormat).setValue("demo/lessonLink", link);
    QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const Run result = run(settings, kRefusedMs);
    QVERIFY2(result.code == 1, qPrintable(result.output));
    QVERIFY2(result.output.contains("the lesson link did not sign the student in"),
             qPrintable(result.output));
    QVERIFY(!QFile::exists(m_run->filePath("lesson.png")));
}

QTEST_MAIN(LessonModeTest)
#include "tst_lessonmode.moc"

// Our host as a user starts it, on the X server against the sample school: the stage it shows
// after a few seconds (known colours at known places: a shape of the lesson's first page, the
// colour code of the video playing with it, the choice question it opens at by story and
// start, the colour of the media link), the player's settings text it keeps for the next run,
// and a clear failure, without a picture, for bad options, refused credentials and coursewares
// that do not load.
#include "sampleschool.h"
#include "sampleschoolservice.h"
#include "schoolserver.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using localschool::SampleSchool;

namespace {

// A run plays at most a few seconds after a start-up of about one; sanitized, the start-up
// takes longer.
constexpr int kRunMs = 30000 * KIV_TEST_TIME_SCALE;
// The page size of the sample coursewares.
const QSizeF kPage(1280, 720);

struct Spot
{
    QPointF page; // in page coordinates
    QColor colour;
};

struct Run
{
    int code = -1;
    QString errors;
};

// The pixel of the picture that shows a point of the page: the stage fits the page into the
// picture, centred.
QColor colourAt(const QImage &picture, const QPointF &page)
{
    const double scale = qMin(picture.width() / kPage.width(), picture.height() / kPage.height());
    const QPointF offset((picture.width() - kPage.width() * scale) / 2,
                         (picture.height() - kPage.height() * scale) / 2);
    const QPointF at = offset + page * scale;
    return picture.pixelColor(int(at.x()), int(at.y()));
}

// Video goes through 4:2:0 and back, the picture through smoothing.
bool near(const QColor &got, const QColor &wanted)
{
    return qAbs(got.red() - wanted.red()) <= 16 && qAbs(got.green() - wanted.green()) <= 16
        && qAbs(got.blue() - wanted.blue()) <= 16;
}

} // namespace

Q_DECLARE_METATYPE(QList<Spot>)

class KivhostTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheStage_data();
    void showsTheStage();
    void failsClearly_data();
    void failsClearly();

private:
    Run run(const QStringList &arguments, const QString &settings);
    QString keptSettingsPath() const;

    SampleSchool m_school;
    localschool::SchoolServer m_server;
    std::unique_ptr<localschool::SampleSchoolService> m_service;
    QTemporaryDir m_folder;
    QString m_settings;
    // A courseware XML of 100 bytes.
    QString m_xml;
    std::unique_ptr<QTemporaryDir> m_run;
};

void KivhostTest::initTestCase()
{
    qRegisterMetaType<QProcess::ExitStatus>();
    QString error;
    QVERIFY2(SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school, &error),
             qPrintable(error));
    QVERIFY(m_server.listen());
    m_service = std::make_unique<localschool::SampleSchoolService>(&m_server, m_school);
    QVERIFY2(m_service->publish(&error), qPrintable(error));
    m_settings = m_folder.filePath("kivplayer.ini");
    QVERIFY2(m_service->writeDeploymentSettings(m_settings, &error), qPrintable(error));
    m_xml = m_folder.filePath("lesson.xml");
    QFile xml(m_xml);
    QVERIFY(xml.open(QIODevice::WriteOnly));
    xml.write("<courseware>" + QByteArray(100 - 25, ' ') + "</courseware>");
}

// Each run gets a data root and a configuration folder of its own.
void KivhostTest::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    QVERIFY(m_run->isValid());
}

QString KivhostTest::keptSettingsPath() const
{
    return m_run->filePath("config/kivhost/player.json");
}

// kivhost with these arguments, its data root and configuration in the run's folder; the
// school server answers while it runs. A later option overrides an earlier one.
Run KivhostTest::run(const QStringList &arguments, const QString &settings)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KIVPLAYER_SETTINGS", settings);
    environment.insert("XDG_CONFIG_HOME", m_run->filePath("config"));
    environment.insert("SDL_AUDIODRIVER", "dummy");
    host.setProcessEnvironment(environment);
    QSignalSpy finished(&host, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    host.start(KIV_HOST, arguments + QStringList { "--root", m_run->path() });
    Run result;
    if (!finished.wait(kRunMs)) {
        host.kill();
        host.waitForFinished();
        return result;
    }
    result.errors = QString::fromUtf8(host.readAllStandardError());
    result.code = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    return result;
}

void KivhostTest::showsTheStage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<Spot>>("spots");

    // The orange rectangle at (900, 60), 300 × 200; the blue video in its box at the
    // bottom right; the white page.
    QTest::newRow("lesson, online") << QStringList { "--courseware", "sample-lesson" }
                                    << QList<Spot> { { { 1050, 160 }, QColor("#ff8000") },
                                                     { { 1090, 620 }, QColor("#0000ff") },
                                                     { { 600, 400 }, QColor("#ffffff") } };
    // The choice question, the one page of the third story: the cards of its three options
    // down the left with the white page between and beside them.
    QTest::newRow("choice page") << QStringList { "--courseware", "sample-lesson",
                                                  "--story",      "2",
                                                  "--start",      "0" }
                                 << QList<Spot> { { { 300, 195 }, QColor("#e3eaf5") },
                                                  { { 300, 296 }, QColor("#e3eaf5") },
                                                  { { 300, 397 }, QColor("#e3eaf5") },
                                                  { { 200, 219 }, QColor("#ffffff") },
                                                  { { 600, 500 }, QColor("#ffffff") } };
    QTest::newRow("media link") << QStringList { "--mode", "link" }
                                << QList<Spot> { { { 640, 360 }, QColor("#00ffff") },
                                                 { { 100, 600 }, QColor("#00ffff") } };
}

void KivhostTest::showsTheStage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<Spot>, spots);
    // A text kept from an earlier run goes back into the player and out again.
    QVERIFY(QDir().mkpath(QFileInfo(keptSettingsPath()).path()));
    QFile kept(keptSettingsPath());
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write(R"({"translationOpened":true})");
    kept.close();

    const QString picture = m_run->filePath("shots/stage.png");
    const Run result
        = run(QStringList { "--seconds", "3", "--screenshot", picture } + arguments, m_settings);
    QVERIFY2(result.code == 0, qPrintable(result.errors));
    const QImage shot(picture);
    QVERIFY(!shot.isNull());
    for (const Spot &spot : spots) {
        const QColor got = colourAt(shot, spot.page);
        QVERIFY2(near(got, spot.colour),
                 qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                .arg(spot.page.x())
                                .arg(spot.page.y())
                                .arg(got.name(), spot.colour.name())));
    }
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QJsonObject text = QJsonDocument::fromJson(kept.readAll()).object();
    QCOMPARE(text.value("translationOpened").toBool(), true);
    QVERIFY(text.contains("speed"));
}

void KivhostTest::failsClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("setting"); // key and value over the school's own; or none
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown mode") << QStringList { "--mode", "tape" } << QStringList() << 2
                                  << "unknown mode tape";
    QTest::newRow("no run time") << QStringList { "--seconds", "0" } << QStringList() << 2
                                 << "positive whole number";
    // Beyond a day, and where 32-bit milliseconds turned negative or wrapped to a second.
    QTest::newRow("run time beyond a day")
        << QStringList { "--seconds", "86401" } << QStringList() << 2 << "at most 86400";
    QTest::newRow("run time of negative int milliseconds")
        << QStringList { "--seconds", "2147484" } << QStringList() << 2 << "at most 86400";
    QTest::newRow("run time of wrapped int milliseconds")
        << QStringList { "--seconds", "4294968" } << QStringList() << 2 << "at most 86400";
    QTest::newRow("negative story") << QStringList { "--story", "-1" } << QStringList() << 2
                                    << "--story and --start take whole numbers";
    QTest::newRow("start not a number") << QStringList { "--start", "soon" } << QStringList() << 2
                                        << "--story and --start take whole numbers";
    QTest::newRow("xml without file")
        << QStringList { "--mode", "xml" } << QStringList() << 2 << "needs --xml";
    QTest::newRow("unreadable xml")
        << QStringList { "--mode", "xml", "--xml", m_folder.filePath("none.xml") } << QStringList()
        << 1 << "none.xml cannot be read";
    QTest::newRow("xml from a device") << QStringList { "--mode", "xml", "--xml", "/dev/zero" }
                                       << QStringList() << 1 << "/dev/zero is not a regular file";
    QTest::newRow("xml beyond the content limit")
        << QStringList { "--mode", "xml", "--xml", m_xml }
        << QStringList { "limits/contentBytes", "64" } << 1 << "is larger than 64 bytes";
    QTest::newRow("never downloaded")
        << QStringList { "--mode", "offline" } << QStringList() << 1 << "did not load (99)";
    QTest::newRow("story the courseware lacks")
        << QStringList { "--story", "9" } << QStringList() << 1 << "has no story 9 (it has 3)";
    QTest::newRow("unknown courseware")
        << QStringList { "--courseware", "no-such-lesson" } << QStringList() << 1 << "did not load";
    QTest::newRow("refused credentials")
        << QStringList() << QStringList { "demo/userSign", "not-the-learner" } << 1
        << "refuses the learner's credentials";
}

void KivhostTest::failsClearly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, setting);
    QFETCH(int, code);
    QFETCH(QString, message);
    QString settings = m_settings;
    if (!setting.isEmpty()) {
        settings = m_run->filePath("kivplayer.ini");
        QVERIFY(QFile::copy(m_settings, settings));
        QSettings edited(settings, QSettings::IniFormat);
        edited.setValue(setting.at(0), setting.at(1));
    }
    const QString picture = m_run->filePath("stage.png");
    const Run result
        = run(QStringList { "--seconds", "2", "--screenshot", picture } + arguments, settings);
    QCOMPARE(result.code, code);
    QVERIFY2(result.errors.contains(message), qPrintable(result.errors));
    QVERIFY(!QFileInfo::exists(picture));
}

QTEST_MAIN(KivhostTest)
#include "tst_kivhost.moc"

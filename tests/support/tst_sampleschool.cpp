// The sample school's coursewares, read through the real reader into the runtime courseware:
// the stories, media, element kinds and interactions that the demo and its tests rely on;
// every file they name is published with them under its offline name; the tracks load; and
// the made media have the colours and lengths the coursewares play them for.
#include "sampleschool.h"

#include "model/courseware.h"
#include "model/elementlist.h"
#include "model/elementwhiteboard.h"
#include "model/knowledgepointlist.h"
#include "model/lasermanager.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/resourcemanager.h"
#include "model/showlayeraction.h"
#include "model/state.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggercondition.h"
#include "model/variablemanager.h"
#include "parser/playerparser.h"
#include "runtime/courseware.h"
#include "runtime/pagemanager.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "runtime/utility.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <set>

using localschool::SampleSchool;

namespace {

// What each courseware is meant to hold. A courseware of the school without a row fails.
struct Expected
{
    QList<int> storyPages;
    QStringList slices; // the first story's primary media, in order
    QList<qint64> sliceMs;
    QStringList kinds;
    int variables;
    int knowledgePoints;
    qint64 minBytes;
    qint64 maxBytes;
};

const QHash<QString, Expected> &expectations()
{
    static const QHash<QString, Expected> s_expected {
        { "sample-lesson",
          { { 3, 3, 1 },
            { "hls-lesson", "video-green", "audio-tone" },
            { 12000, 10000, 8000 },
            { "text",         "rect",          "circle",         "star",
              "triangle",     "roundRect",     "oneArrowLine",   "image",
              "rectHint",     "whiteboard",    "table",          "audio",
              "video",        "checkBox",      "group",          "line",
              "twoArrowLine", "arc",           "bracket",        "radioButton",
              "inputText",    "dynamicPanel",  "choiceQuestion", "oralControl",
              "widget",       "summaryControl" },
            4,
            3,
            0,
            200000 } },
        // A later benchmark opens it as about 2 MB of XML.
        { "sample-large",
          { { 2, 38, 38, 38, 38, 38 },
            { "video-magenta" },
            { 10000 },
            { "text", "rect", "circle", "triangle", "star", "roundRect", "arrow",
              "bidirectionalArrow", "circleHint", "line", "lineSegment", "oneSegmentLine",
              "twoSegmentLine", "oneArrowArc", "twoArrowArc", "image", "rectHint", "group",
              "oneArrowLine" },
            2,
            0,
            1900000,
            2600000 } },
    };
    return s_expected;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every element of every page, nested ones (groups, states) included.
void forEachElement(kiv::Courseware &model, const std::function<void(const kiv::Element &)> &visit)
{
    std::function<void(const kiv::ElementList &)> walk;
    std::function<void(const kiv::Element &)> element = [&](const kiv::Element &e) {
        visit(e);
        for (int i = 0; i < e.GetChildCount(); ++i)
            element(*e.GetChildAt(i));
        for (int i = 0; i < e.GetStateList().GetCount(); ++i)
            walk(e.GetStateList().GetAt(i)->GetElementList());
    };
    walk = [&](const kiv::ElementList &list) {
        for (int i = 0; i < list.GetElementCount(); ++i)
            element(*list.GetElementAt(i));
    };
    kiv::PageManager &pages = *model.GetPageManager();
    for (int p = 0; p < pages.GetCount(); ++p) {
        const kiv::Page &page = *pages.GetPageAt(p);
        for (int l = 0; l < page.GetLayerCount(); ++l)
            walk(page.GetLayerAt(l)->GetElementList());
    }
}

// Output of a command, or an empty text when it failed.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

class SampleSchoolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void coursewaresLoad_data();
    void coursewaresLoad();
    void filesArePublished_data();
    void filesArePublished();
    void answerPageShowsItsLayer();
    void tracksLoad();
    void mediaAreWhatTheyClaim_data();
    void mediaAreWhatTheyClaim();

private:
    void addCoursewareRows();

    SampleSchool m_school;
};

void SampleSchoolTest::initTestCase()
{
    QString error;
    QVERIFY2(SampleSchool::read(KIV_SAMPLE_SCHOOL, KIV_SAMPLE_SCHOOL_MADE, &m_school, &error),
             qPrintable(error));
    QVERIFY2(QFileInfo::exists(KIV_SAMPLE_SCHOOL_MADE "/made.stamp"), "the build made no media");
}

void SampleSchoolTest::addCoursewareRows()
{
    QTest::addColumn<QString>("id");
    for (const SampleSchool::Courseware &courseware : m_school.coursewares)
        QTest::newRow(qPrintable(courseware.id)) << courseware.id;
}

void SampleSchoolTest::coursewaresLoad_data()
{
    addCoursewareRows();
}

void SampleSchoolTest::coursewaresLoad()
{
    QFETCH(QString, id);
    QVERIFY2(expectations().contains(id), "no expectations for this courseware");
    const Expected &expected = expectations().value(id);
    const QByteArray xml = readAll(m_school.filePath(m_school.courseware(id)->xml));
    QVERIFY2(xml.size() >= expected.minBytes && xml.size() <= expected.maxBytes,
             qPrintable(QString::number(xml.size())));

    kiv::Courseware parsed(&kivqplayer::PageManager::elementFactoryManager());
    QCOMPARE(kivparser::PlayerParser::ParseCourseware(
                 xml.constData(), parsed, kivqplayer::PageManager::elementFactoryManager()),
             0);
    QCOMPARE(parsed.versionName, std::string("1.6"));
    // A version code above 0 would stop every open at a modal suggestion.
    QCOMPARE(parsed.versionCode, 0);

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(QString::fromUtf8(xml));
    QList<int> storyPages;
    for (int i = 0; i < courseware.storyCount(); ++i)
        storyPages << courseware.storyAt(i)->pageCount();
    QCOMPARE(storyPages, expected.storyPages);
    const kivqplayer::Story &first = *courseware.storyAt(0);
    QVERIFY(first.isStart());
    QStringList slices;
    QList<qint64> sliceMs;
    for (int i = 0; i < first.primaryMediaCount(); ++i) {
        slices << QString::fromStdString(first.primaryMediaAt(i)->res);
        sliceMs << first.primaryMediaAt(i)->endTime - first.primaryMediaAt(i)->startTime;
    }
    QCOMPARE(slices, expected.slices);
    QCOMPARE(sliceMs, expected.sliceMs);
    // The timeline's pages cover the media exactly: no page runs without its slice.
    qint64 total = 0;
    for (qint64 ms : sliceMs)
        total += ms;
    QCOMPARE(first.duration(), total);

    std::set<std::string> kinds;
    forEachElement(*courseware.model(),
                   [&kinds](const kiv::Element &element) { kinds.insert(element.GetTypeName()); });
    for (const QString &kind : expected.kinds)
        QVERIFY2(kinds.count(kind.toStdString()), qPrintable(kind));
    QCOMPARE(courseware.variableManager()->GetCount(), expected.variables);
    QCOMPARE(int(courseware.knowledgePointList().GetPoints().size()), expected.knowledgePoints);
}

void SampleSchoolTest::filesArePublished_data()
{
    addCoursewareRows();
}

// Every resource the courseware names is a file the school publishes with it, named the way
// an offline copy finds it (id, a dot, extension), and as large as the courseware says; its
// primary media are playlists of the courseware.
void SampleSchoolTest::filesArePublished()
{
    QFETCH(QString, id);
    const SampleSchool::Courseware &entry = *m_school.courseware(id);
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(QString::fromUtf8(readAll(m_school.filePath(entry.xml))));
    const kiv::ResourceManager &table = courseware.model()->GetResourceManager();
    QVERIFY(table.GetCount() > 0);
    for (int i = 0; i < table.GetCount(); ++i) {
        const kiv::Resource &resource = *table.GetAt(i);
        const QString url = QString::fromStdString(resource.url);
        if (url.isEmpty()) // the player's own placeholder picture
            continue;
        QVERIFY2(entry.files.contains(url), qPrintable(url + " is not in the offline list"));
        QCOMPARE(QFileInfo(url).fileName(),
                 QString::fromStdString(resource.id + '.' + resource.extension));
        const QFileInfo file(m_school.filePath(url));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        if (resource.size > 0)
            QCOMPARE(file.size(), qint64(resource.size));
    }
    const kivqplayer::Story &first = *courseware.storyAt(0);
    for (int i = 0; i < first.primaryMediaCount(); ++i) {
        const QString slice = QString::fromStdString(first.primaryMediaAt(i)->res);
        QVERIFY2(entry.playlists.contains(slice), qPrintable(slice));
        QVERIFY(QFileInfo(m_school.filePath(m_school.playlist(slice)->folder + "/index.m3u8"))
                    .isFile());
    }
}

// The page the end-to-end test answers: it keeps its leaving state, and checking the first
// radio button shows the hidden layer.
void SampleSchoolTest::answerPageShowsItsLayer()
{
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(
        QString::fromUtf8(readAll(m_school.filePath(m_school.courseware("sample-lesson")->xml))));
    const kiv::Page *page = courseware.model()->GetPageManager()->GetById(1003).Get();
    QVERIFY(page);
    QVERIFY(page->recordLeavingStateEnabled);
    QCOMPARE(page->GetElementById(302, true)->GetTypeName(), std::string("radioButton"));
    QCOMPARE(page->GetElementById(304, true)->GetTypeName(), std::string("radioButton"));
    QCOMPARE(page->GetElementById(307, true)->GetTypeName(), std::string("inputText"));
    QVERIFY(!page->GetLayerById(32)->visible);
    const kiv::TriggerList &triggers = page->GetElementById(302, true)->GetTriggerList();
    QCOMPARE(triggers.GetCount(), 1);
    const kiv::Trigger &trigger = *triggers.GetAt(0);
    QCOMPARE(trigger.GetEventCondition()->GetEventType(), 13); // checked
    const auto *show = dynamic_cast<const kiv::ShowLayerAction *>(
        trigger.GetCaseAt(0)->GetAction(kiv::ActionType::ShowLayer));
    QVERIFY(show);
    QCOMPARE(show->targetId, 32);
}

// The lesson's laser track and whiteboard recording read as the player reads them.
void SampleSchoolTest::tracksLoad()
{
    QTemporaryDir folder;
    for (const char *id : { "laser-lesson", "wb-lesson" })
        QVERIFY(QFile::copy(m_school.filePath(QStringLiteral("tracks/%1.json").arg(id)),
                            folder.filePath(QStringLiteral("%1.json").arg(id))));
    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(
        QString::fromUtf8(readAll(m_school.filePath(m_school.courseware("sample-lesson")->xml))));
    courseware.setResourceRootDir(folder.path());
    courseware.setLaserResId("laser-lesson");
    courseware.initLaserDatas();
    QCOMPARE(courseware.laserManager()->GetLaserCount(), 2);
    QVERIFY(courseware.laserManager()->GetLaserPosition(2999).x < 0);
    QVERIFY(courseware.laserManager()->GetLaserPosition(3000).x > 0);

    auto *board = dynamic_cast<kiv::ElementWhiteBoard *>(
        courseware.model()->GetPageManager()->GetById(1002)->GetElementById(202, true));
    QVERIFY(board);
    QVERIFY(kivqplayer::utility::initWhiteBoardFromFile(
        *board, courseware.resourceAbsoluteFilePath(QString::fromStdString(board->resId), "json"),
        12000));
    int nodes = 0;
    for (const auto &entry : board->nodes)
        nodes += int(entry.second.size());
    QCOMPARE(nodes, 5);
    QCOMPARE(board->nodes.begin()->first, 1000); // 0:13 on a page that starts at 0:12
}

void SampleSchoolTest::mediaAreWhatTheyClaim_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QSize>("shapeSize"); // of a shape's picture; invalid for other media
    for (const SampleSchool::Medium &medium : m_school.media)
        QTest::newRow(qPrintable(medium.file))
            << medium.file << medium.colour << medium.seconds
            << (medium.shape.isEmpty() ? QSize() : QSize(medium.width, medium.height));
}

// A screenshot test reads the colours; the slices need their media at least as long; a
// shape's picture has the size it is shown at, on a clear ground, with its colour in it.
void SampleSchoolTest::mediaAreWhatTheyClaim()
{
    QFETCH(QString, file);
    QFETCH(QString, colour);
    QFETCH(double, seconds);
    QFETCH(QSize, shapeSize);
    const QString path = m_school.filePath(file);
    if (shapeSize.isValid()) {
        const QImage picture(path);
        QCOMPARE(picture.size(), shapeSize);
        QVERIFY(picture.hasAlphaChannel());
        const QColor wanted(colour);
        int coloured = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor got = picture.pixelColor(x, y);
                coloured += got.alpha() == 255 && qAbs(got.red() - wanted.red()) < 8
                        && qAbs(got.green() - wanted.green()) < 8
                        && qAbs(got.blue() - wanted.blue()) < 8
                    ? 1
                    : 0;
            }
        }
        QVERIFY2(coloured * 100 >= picture.width() * picture.height(), qPrintable(colour));
        return;
    }
    if (seconds > 0) {
        const QByteArray duration
            = run("ffprobe",
                  { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path });
        QVERIFY2(qAbs(duration.trimmed().toDouble() - seconds) < 0.1, duration.constData());
    }
    if (colour.isEmpty())
        return;
    // One pixel of the middle frame, averaged over the whole picture.
    const QByteArray pixel
        = run("ffmpeg",
              { "-v", "error", "-ss", QString::number(seconds / 2), "-i", path, "-frames:v", "1",
                "-vf", "scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    QCOMPARE(pixel.size(), 3);
    const QColor wanted(colour);
    const QColor got(int(uchar(pixel.at(0))), int(uchar(pixel.at(1))), int(uchar(pixel.at(2))));
    const int far = qMax(qMax(qAbs(got.red() - wanted.red()), qAbs(got.green() - wanted.green())),
                         qAbs(got.blue() - wanted.blue()));
    // Pictures carry a frame of another colour; videos go through 4:2:0 and back.
    QVERIFY2(far <= (file.endsWith(".png") ? 40 : 12), qPrintable(got.name() + " " + colour));
}

QTEST_GUILESS_MAIN(SampleSchoolTest)
#include "tst_sampleschool.moc"
